"""The page's batch with address files, in Chromium: files read and written back in their own
form, the worker's progress and Cancel, the Intelligent Mail barcode's serial numbers and their
memory, the envelopes and labels as they print, and LibreOffice Calc opening the CSV file.

Each check takes the browser and the options, and the page checks' own helpers as `page`.
"""
import contextlib
import json
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

# A Windows-1252 file with semicolons and CR LF: quotes, a line end inside a cell, names
# outside ASCII, an empty row, a row of empty cells, a refused ZIP code and a short row.
WINDOWS_FILE = ('Name;Street;City;ZIP\r\n'
                '"Zo\u00eb ""Z"" M\u00fcller";"1 Main St\r\nApt 2";Springfield;62704\r\n'
                'Jos\u00e9 \u2013 \u20ac;2 Elm;K\u00f6ln;1234\r\n'
                '\r\n'
                ';;;\r\n'
                'Al;3 Oak\r\n').encode("cp1252")
WINDOWS_CSV = ('Name;Street;City;ZIP;font_string;problem\r\n'
               '"Zo\u00eb ""Z"" M\u00fcller";"1 Main St\r\nApt 2";Springfield;62704;s627041s;\r\n'
               'Jos\u00e9 \u2013 \u20ac;2 Elm;K\u00f6ln;1234;;4 digits: a ZIP code that lost its '
               'leading zero? Try 01234\r\n'
               '\r\n'
               ';;;;;\r\n'
               'Al;3 Oak;;;;no ZIP code\r\n').encode("cp1252")
# A UTF-8 file with its byte-order mark, commas, LF, no header row and no line end at its end.
MARKED_FILE = '\ufeff"Roe, Jane",12345-6789\nBo,"97410"'.encode("utf-8")
MARKED_CSV = '\ufeff"Roe, Jane",12345-6789,s1234567895s,\nBo,97410,s974109s,'.encode("utf-8")


def stub_downloads(browser):
    """Keeps each Blob the page hands to URL.createObjectURL, and stands in for print()."""
    browser.execute_script(
        "window.csvBlob = null; window.printed = 0;"
        "URL.createObjectURL = (blob) => { window.csvBlob = blob; return 'blob:stub'; };"
        "window.print = () => { window.printed += 1; };")


def handed_over(browser):
    """The bytes of the last Blob that the page handed to URL.createObjectURL."""
    return bytes(browser.execute_async_script(
        "const done = arguments[0]; window.csvBlob.arrayBuffer().then("
        "(buffer) => done(Array.from(new Uint8Array(buffer))));"))


def downloaded(browser):
    browser.find_element(By.ID, "batch-csv").click()
    return handed_over(browser)


def send_file(browser, id, path):
    """Chooses a file in the file input `id`, as a person does in its dialog."""
    from selenium.webdriver.remote.file_detector import UselessFileDetector
    # chromedriver runs on this machine and reads the file from its path.
    browser.file_detector = UselessFileDetector()
    browser.find_element(By.ID, id).send_keys(str(path))


def refused_print(browser, lines):
    """Asks for a print with these address lines that the page must refuse: returns the reason
    beside the lines, and how many prints there were."""
    browser.execute_script(
        "document.getElementById('address-lines').value = arguments[0];"
        "window.printed = 0; document.getElementById('print-batch').click();", lines)
    WebDriverWait(browser, 10).until(
        lambda b: b.find_element(By.ID, "address-lines-reason").text)
    return (browser.find_element(By.ID, "address-lines-reason").text,
            browser.execute_script("return window.printed;"))


def value(browser, id):
    return browser.execute_script(
        "const e = document.getElementById(arguments[0]);"
        "return e.type === 'checkbox' ? e.checked : e.value;", id)


def choose_file(browser, path):
    """Chooses a file in the file input and waits until the page has looked at it (and not at
    the file before, which a look still under way may tell of)."""
    browser.execute_script("document.getElementById('batch-file-info').textContent = '';")
    send_file(browser, "batch-file", path)
    WebDriverWait(browser, 60).until(
        lambda b: b.find_element(By.ID, "batch-file-info").text.startswith(f"{path.name}: "))


def run_batch(browser, timeout=60):
    """Presses Run and waits for the count; returns it."""
    browser.execute_script("document.getElementById('batch-count').textContent = '';"
                           "document.getElementById('batch-run').click();")
    WebDriverWait(browser, timeout).until(lambda b: b.find_element(By.ID, "batch-count").text)
    return browser.find_element(By.ID, "batch-count").text


def table_rows(browser):
    return browser.execute_script(
        "return Array.from(document.querySelectorAll('#batch-table tbody tr'),"
        " (row) => Array.from(row.cells, (cell) => cell.textContent));")


def file_settings(browser):
    """What the page found of the chosen file: delimiter, encoding, header and column."""
    return [value(browser, id) for id in ("batch-delimiter", "batch-encoding", "batch-header",
                                          "batch-column")]


def check_batch_file(browser, options, page):
    browser.get(page.page_url(options))
    stub_downloads(browser)
    with tempfile.TemporaryDirectory() as work:
        windows = pathlib.Path(work) / "addresses.csv"
        windows.write_bytes(WINDOWS_FILE)
        choose_file(browser, windows)
        found = file_settings(browser)
        if found != ["semicolon", "windows-1252", True, "3"]:
            page.fail(f"the Windows-1252 file was found to be {found}")
        info = browser.find_element(By.ID, "batch-file-info").text
        if "Windows-1252" not in info or "4 columns between semicolons" not in info:
            page.fail(f"the page says of the file: {info!r}")
        count = run_batch(browser)
        if not count.startswith("5 rows, 2 refused"):
            page.fail(f"the Windows-1252 file's count: {count!r}")
        csv_bytes = downloaded(browser)
        if csv_bytes != WINDOWS_CSV:
            page.fail(f"the Windows-1252 file's CSV:\n{csv_bytes!r}\ninstead of:\n{WINDOWS_CSV!r}")
        head = browser.execute_script(
            "return Array.from(document.querySelectorAll('#batch-table th'), (th) => th.textContent);")
        rows = table_rows(browser)
        if head != ["Row", "Name", "ZIP", "Font string", "Problem"] or len(rows) != 5 or \
                rows[0] != ["1", 'Zo\u00eb "Z" M\u00fcller', "62704", "s627041s", ""]:
            page.fail(f"the table: {head}, {rows}")
        # The refused rows alone, in the table and as a file of their own in the file's form.
        browser.find_element(By.ID, "batch-problems-only").click()
        WebDriverWait(browser, 10).until(lambda b: [row[0] for row in table_rows(b)] == ["2", "5"])
        browser.find_element(By.ID, "batch-problems-csv").click()
        refused = ('Name;Street;City;ZIP;problem\r\n'
                   'Jos\u00e9 \u2013 \u20ac;2 Elm;K\u00f6ln;1234;4 digits: a ZIP code that lost its '
                   'leading zero? Try 01234\r\n'
                   'Al;3 Oak;;;no ZIP code\r\n').encode("cp1252")
        if handed_over(browser) != refused:
            page.fail(f"the refused rows' file: {handed_over(browser)!r}")

        marked = pathlib.Path(work) / "marked.csv"
        marked.write_bytes(MARKED_FILE)
        choose_file(browser, marked)
        found = file_settings(browser)
        if found != ["comma", "utf-8", False, "1"]:
            page.fail(f"the UTF-8 file was found to be {found}")
        run_batch(browser)
        csv_bytes = downloaded(browser)
        if csv_bytes != MARKED_CSV:
            page.fail(f"the UTF-8 file's CSV:\n{csv_bytes!r}\ninstead of:\n{MARKED_CSV!r}")
        # UTF-16 without a byte-order mark, either way round: told by its zero bytes, and
        # written back in it.
        accented = "Name,ZIP\r\nZoë Faß,12345\r\nJosé Núñez,97410\r\nRenée Côté,02134\r\n"
        written = ("Name,ZIP,font_string,problem\r\nZoë Faß,12345,s123455s,\r\n"
                   "José Núñez,97410,s974109s,\r\nRenée Côté,02134,s021340s,\r\n")
        for encoding, words in (("utf-16le", "little-endian"), ("utf-16be", "big-endian")):
            unmarked = pathlib.Path(work) / f"{encoding}.csv"
            unmarked.write_bytes(accented.encode(encoding))
            choose_file(browser, unmarked)
            found = file_settings(browser)
            info = browser.find_element(By.ID, "batch-file-info").text
            if found != ["comma", encoding, True, "1"] or \
                    f"UTF-16, {words}, without a byte-order mark" not in info:
                page.fail(f"{encoding} without its mark was found to be {found}: {info!r}")
            count = run_batch(browser)
            if not count.startswith("3 rows, 0 refused") or \
                    downloaded(browser) != written.encode(encoding):
                page.fail(f"{encoding} without its mark: {count!r}, {downloaded(browser)!r}")
        # The refused rows' file, mended and run again: its problem column is replaced by
        # this run's, not written a second time, and the page says so.
        mended = pathlib.Path(work) / "mended.csv"
        mended.write_bytes(b"Name,ZIP,problem\r\nAl,01234,4 digits: a ZIP code that lost its "
                           b"leading zero? Try 01234\r\n")
        choose_file(browser, mended)
        count = run_batch(browser)
        if "The file's problem column came from an earlier run: the CSV file has this run's " \
                "in its place." not in count or \
                downloaded(browser) != b"Name,ZIP,font_string,problem\r\nAl,01234,s012340s,\r\n":
            page.fail(f"the mended refused rows: {count!r}, {downloaded(browser)!r}")
        # A delimiter chosen by hand: the file read again with it, one column.
        browser.execute_script(
            "const s = document.getElementById('batch-delimiter'); s.value = 'semicolon';"
            "s.dispatchEvent(new Event('change'));")
        WebDriverWait(browser, 10).until(
            lambda b: "between semicolons" in b.find_element(By.ID, "batch-file-info").text)
        # A file dropped on the batch is read as a chosen one.
        browser.execute_script(
            "document.getElementById('batch-file-info').textContent = '';"
            "const data = new DataTransfer();"
            "data.items.add(new File(['zip;name\\r\\n97410;Al\\r\\n'], 'dropped.csv'));"
            "document.getElementById('batch-section').dispatchEvent("
            " new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));")
        WebDriverWait(browser, 10).until(
            lambda b: b.find_element(By.ID, "batch-file-info").text.startswith("dropped.csv"))
        run_batch(browser)
        if downloaded(browser) != b"zip;name;font_string;problem\r\n97410;Al;s974109s;\r\n":
            page.fail("a dropped file did not give its CSV file")
        # A +4 column joined to its ZIP code, and a ZIP code short of its zeros: offered back
        # by a button, never changed unasked; the ZIP codes used go into zip_used.
        plus4 = pathlib.Path(work) / "plus4.csv"
        plus4.write_bytes(b"name,zip,plus4\r\nCy,2134,\r\nBo,12345,6789\r\n")
        choose_file(browser, plus4)
        browser.execute_script("document.getElementById('batch-zip4').value = '2';")
        count = run_batch(browser)
        if "1 ZIP code looks as if a spreadsheet took its leading zeros" not in count or \
                not browser.find_element(By.ID, "batch-restore-zeros").is_displayed():
            page.fail(f"a ZIP code short of its zero: {count!r}")
        if downloaded(browser) != (b"name,zip,plus4,zip_used,font_string,problem\r\n"
                                   b"Cy,2134,,2134,,4 digits: a ZIP code that lost its leading zero? "
                                   b"Try 02134\r\nBo,12345,6789,12345-6789,s1234567895s,\r\n"):
            page.fail(f"the +4 column's CSV file: {downloaded(browser)!r}")
        browser.execute_script("document.getElementById('batch-count').textContent = '';")
        browser.find_element(By.ID, "batch-restore-zeros").click()
        WebDriverWait(browser, 30).until(lambda b: b.find_element(By.ID, "batch-count").text)
        if not downloaded(browser).startswith(b"name,zip,plus4,zip_used,font_string,problem\r\n"
                                              b"Cy,2134,,02134,s021340s,\r\n") or \
                browser.find_element(By.ID, "batch-restore-zeros").is_displayed():
            page.fail(f"with the zeros put back: {downloaded(browser)!r}")
        # A file without a header row: its columns by number in the proposed address lines,
        # the city, state and ZIP code on one line, never more lines than the layout holds,
        # proposed again for another layout while they stand as proposed.
        bare = pathlib.Path(work) / "bare.csv"
        bare.write_text("Jane Roe,Acme,1 Main St,Apt 2,Springfield,IL,62704\n", encoding="utf-8")
        choose_file(browser, bare)
        WebDriverWait(browser, 10).until(lambda b: "{7}" in value(b, "address-lines"))
        if value(browser, "address-lines") != "{1}\n{2}\n{3}\n{4}\n{5}, {6} {7}":
            page.fail(f"for envelopes, a bare file's lines: {value(browser, 'address-lines')!r}")
        browser.execute_script(
            "const s = document.getElementById('print-layout'); s.value = 'avery-5161';"
            "s.dispatchEvent(new Event('change'));")
        if value(browser, "address-lines") != "{1}\n{2}\n{3} {4}\n{5}, {6} {7}":
            page.fail(f"for labels, a bare file's lines: {value(browser, 'address-lines')!r}")
        browser.execute_script(
            "const s = document.getElementById('print-layout'); s.value = 'envelope-10';"
            "s.dispatchEvent(new Event('change'));")
        # Back to the pasted lines: their own columns again.
        browser.find_element(By.ID, "batch-file-clear").click()
        browser.execute_script("document.getElementById('batch').value = '12345';")
        run_batch(browser)
        if downloaded(browser) != b"zip,font_string,problem\r\n12345,s123455s,\r\n":
            page.fail("after the file, the pasted lines do not give their own columns")
    print("files: delimiter, encoding, header and column found; each CSV file in its own form")


def check_batch_worker(browser, options, page):
    browser.get(page.page_url(options))
    stub_downloads(browser)
    with tempfile.TemporaryDirectory() as work:
        big = pathlib.Path(work) / "big.csv"
        rows = 1_000_000
        big.write_text("name,zip\n" + "Jane Roe,12345-6789\n" * rows, encoding="utf-8")
        choose_file(browser, big)
        browser.execute_script("document.getElementById('batch-run').click();")
        # Read a chunk at a time: the rows done so far and how much of the file.
        WebDriverWait(browser, 60).until(
            lambda b: "% of the file)" in b.find_element(By.ID, "batch-progress").text)
        # The page answers while the worker runs.
        if browser.execute_script("return document.getElementById('batch-cancel').hidden;"):
            page.fail("no Cancel while the batch runs")
        browser.find_element(By.ID, "batch-cancel").click()
        cancelled = progress = browser.find_element(By.ID, "batch-progress").text
        # No serial number to speak of in POSTNET's mode.
        if not progress.startswith("Cancelled after ") or \
                not progress.endswith("% of the file): nothing was written."):
            page.fail(f"after Cancel the progress says {progress!r}")
        if browser.find_element(By.ID, "batch-count").text or \
                browser.find_element(By.ID, "batch-csv").get_attribute("disabled") is None:
            page.fail("a cancelled batch left a count or a CSV file")
        # A file dropped and run at once, while the page still looks at it (and, after the
        # Cancel, at the file before): the run waits for the look and takes this file's column,
        # not the one before's (which this file has not: every row "no ZIP code").
        browser.execute_script(
            "document.getElementById('batch-count').textContent = '';"
            "const data = new DataTransfer();"
            "data.items.add(new File(['zip\\n' + '97410\\n'.repeat(25000)], 'dropped.csv'));"
            "document.getElementById('batch-section').dispatchEvent("
            " new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));"
            "document.getElementById('batch-run').click();")
        WebDriverWait(browser, 60).until(lambda b: b.find_element(By.ID, "batch-count").text)
        count = browser.find_element(By.ID, "batch-count").text
        if not count.startswith("25,000 rows, 0 refused"):
            page.fail(f"a file run as soon as it was dropped, after Cancel, gave {count!r}")
        # A new worker takes the next run, the same file, to its end.
        small = pathlib.Path(work) / "small.csv"
        small.write_text("zip\n" + "97410\n" * 25_000, encoding="utf-8")
        choose_file(browser, small)
        count = run_batch(browser)
        progress = browser.find_element(By.ID, "batch-progress").text
        if not count.startswith("25,000 rows, 0 refused") or progress != "25,000 rows done of 25,000":
            page.fail(f"after Cancel, a run gave {count!r}, {progress!r}")
        # Every row of the table can be reached: a page at a time, or by its number.
        shown = browser.find_element(By.ID, "batch-table-status").text
        if shown != "Showing rows 1 to 100 of 25,000." or len(table_rows(browser)) != 100:
            page.fail(f"the table's first page: {shown!r}")
        browser.find_element(By.ID, "batch-table-next").click()
        WebDriverWait(browser, 10).until(lambda b: table_rows(b)[0][0] == "101")
        browser.execute_script(
            "const f = document.getElementById('batch-table-row'); f.value = '24,950';"
            "f.dispatchEvent(new Event('change'));")
        WebDriverWait(browser, 10).until(lambda b: table_rows(b)[0][0] == "24901")
        rows = table_rows(browser)
        if rows[-1] != ["25000", "97410", "s974109s", ""] or \
                browser.find_element(By.ID, "batch-table-next").is_enabled():
            page.fail(f"the table's last page ends with {rows[-1]}")

        def left_live():
            """What of the last run the page still shows or acts on: its count, its table's rows
            and pages, the buttons on its output that are enabled, Rows to print, and what a
            preview of the print lays out."""
            browser.execute_script("document.getElementById('print-batch-note').textContent = '';"
                                   "document.getElementById('print-preview-show').click();")
            WebDriverWait(browser, 30).until(
                lambda b: b.find_element(By.ID, "print-batch-note").text)
            return browser.execute_script(
                "const on = (id) => !document.getElementById(id).disabled;"
                "return [document.getElementById('batch-count').textContent,"
                " document.querySelectorAll('#batch-table tbody tr').length,"
                " !document.getElementById('batch-table-pages').hidden,"
                " ['batch-copy', 'batch-csv', 'batch-xlsx', 'print-batch'].filter(on),"
                " document.getElementById('print-range').value,"
                " document.getElementById('print-batch-note').textContent];")
        # Another file chosen after a run, and a run cancelled after one: nothing of the run
        # before stays live, not even in the worker (the preview lays out nothing).
        nothing = ["", 0, False, [], "", "Nothing to print: run the batch first, with address "
                   "lines that name its columns."]
        browser.execute_script("document.getElementById('address-lines').value = '{zip}';"
                               "document.getElementById('print-range').value = '1-10';")
        choose_file(browser, big)
        if left_live() != nothing:
            page.fail(f"another file chosen after a run leaves {left_live()}")
        choose_file(browser, small)
        run_batch(browser)
        browser.execute_script(
            "const cancel = document.getElementById('batch-cancel');"
            "new MutationObserver((changes, observer) => { if (!cancel.hidden) {"
            " observer.disconnect(); cancel.click(); } })"
            ".observe(cancel, { attributes: true });"
            "document.getElementById('batch-run').click();")
        WebDriverWait(browser, 30).until(
            lambda b: b.find_element(By.ID, "batch-progress").text.startswith("Cancelled"))
        if left_live() != nothing:
            page.fail(f"a run cancelled after another leaves {left_live()}")
    print(f"worker: progress shown, Cancel stopped it ({cancelled.split(':')[0]}), the next run ran; "
          "a file chosen or a Cancel put the run before away")


def check_batch_changed(browser, options, page):
    """A file changed after its run: the table, the print and the workbook, which read its rows
    again, each say that it changed and ask for it to be chosen and run again, for a file of
    one chunk (whose rows the worker keeps) and for one of several (read again by chunk)."""
    browser.get(page.page_url(options))
    stub_downloads(browser)
    with tempfile.TemporaryDirectory() as work:
        for name, rows in (("small.csv", 300), ("large.csv", 900_000)):
            path = pathlib.Path(work) / name
            path.write_text("name,zip\n" + "Al,12345\n" * rows, encoding="utf-8")
            choose_file(browser, path)
            count = run_batch(browser)
            if not count.startswith(f"{rows:,} rows, 0 refused"):
                page.fail(f"{name}: {count!r}")
            # Another list saved over it, a moment later, as a spreadsheet saves.
            path.write_text("name,zip\n" + "Bo,97410\n" * (rows + 5), encoding="utf-8")
            later = path.stat().st_mtime + 5
            os.utime(path, (later, later))
            changed = (f"{name} has changed since the run (or was moved, or can no longer be "
                       "read): choose it again and run it again.")
            # The table: the last page asked for, and nothing of the file as it was left shown.
            browser.execute_script(
                "document.getElementById('batch-table-status').textContent = '';"
                "const f = document.getElementById('batch-table-row'); f.value = arguments[0];"
                "f.dispatchEvent(new Event('change'));", str(rows))
            WebDriverWait(browser, 30).until(
                lambda b: b.find_element(By.ID, "batch-table-status").text)
            shown = browser.find_element(By.ID, "batch-table-status").text
            if shown != f"Could not show these rows: {changed}" or table_rows(browser) or \
                    browser.find_element(By.ID, "batch-table-next").is_enabled():
                page.fail(f"{name}, changed: the table says {shown!r} over {len(table_rows(browser))} "
                          "rows")
            browser.execute_script("document.getElementById('address-lines').value = '{name}';")
            note = refused_note(browser)
            if note != f"Not printed: {changed[:-1]}.":
                page.fail(f"{name}, changed: the print says {note!r}")
            browser.execute_script("window.csvBlob = null;"
                                   "document.getElementById('status').textContent = '';")
            browser.find_element(By.ID, "batch-xlsx").click()
            WebDriverWait(browser, 30).until(lambda b: b.find_element(By.ID, "status").text
                                             not in ("", "Making the workbook…"))
            said = browser.find_element(By.ID, "status").text
            if said != f"No workbook: {changed}" or \
                    browser.execute_script("return window.csvBlob !== null;"):
                page.fail(f"{name}, changed: the workbook's status is {said!r}")
        # A file whose ZIP code lost its leading zero, saved again after its run: the button that
        # puts the zeros back, and Run, say that it changed, in the page's words; the same file
        # chosen again runs as it is now.
        path = pathlib.Path(work) / "zeros.csv"
        path.write_text("name,zip\nAl,2134\n", encoding="utf-8")
        choose_file(browser, path)
        run_batch(browser)
        path.write_text("name,zip\nAl,02134\nBo,97410\n", encoding="utf-8")
        later = path.stat().st_mtime + 5
        os.utime(path, (later, later))
        since = ("The batch could not run: zeros.csv has changed since it was chosen (or was "
                 "moved, or can no longer be read): choose it again.")
        for button in ("batch-restore-zeros", "batch-run"):
            if not browser.find_element(By.ID, button).is_displayed():
                page.fail(f"{button} is not shown after the run")
            browser.execute_script("document.getElementById('batch-count').textContent = '';"
                                   "document.getElementById(arguments[0]).click();", button)
            WebDriverWait(browser, 30).until(lambda b: b.find_element(By.ID, "batch-count").text)
            count = browser.find_element(By.ID, "batch-count").text
            if count != since:
                page.fail(f"{button} on a file changed since it was chosen: {count!r}")
        try:
            choose_file(browser, path)
            count = run_batch(browser)
        except TimeoutException:
            count = "no look at the file chosen again"
        if not count.startswith("2 rows, 0 refused"):
            page.fail(f"the same file chosen again: {count!r}")
    print("changed files: the table, the print and the workbook say so, for one chunk and many; "
          "Run and the zeros' button too; the same file chosen again runs")


def fill_imb(browser, barcode_id, service_type, mailer_id):
    browser.execute_script(
        "document.getElementById('mode-imb').click();"
        "for (const [id, text] of arguments[0]) {"
        " const e = document.getElementById(id); e.value = text;"
        " e.dispatchEvent(new Event('change')); }",
        [["imb-barcode-id", barcode_id], ["imb-service-type", service_type],
         ["imb-mailer-id", mailer_id]])


def start_value(browser):
    WebDriverWait(browser, 10).until(lambda b: value(b, "imb-batch-start") != "")
    return value(browser, "imb-batch-start")


def saved_serials(browser):
    """Presses "Save the serial numbers to a file" and returns the file's bytes."""
    browser.execute_script("window.csvBlob = null;"
                           "document.getElementById('imb-serials-save').click();")
    WebDriverWait(browser, 10).until(lambda b: b.execute_script("return window.csvBlob !== null;"))
    return handed_over(browser)


def clear_copy(browser):
    """Empties the copy of the serial numbers that runs keep in IndexedDB."""
    browser.execute_async_script(
        "const done = arguments[0]; const open = indexedDB.open('torvelin', 1);"
        "open.onupgradeneeded = () => open.result.createObjectStore('imb-serials');"
        "open.onsuccess = () => { const t = open.result.transaction('imb-serials', 'readwrite');"
        " t.objectStore('imb-serials').clear(); t.oncomplete = () => done(true); };")


def check_batch_numbering(browser, options, page):
    browser.get(page.page_url(options))
    browser.execute_script("localStorage.clear();")
    stub_downloads(browser)
    fill_imb(browser, "01", "234", "567094")
    if start_value(browser) != "000000000":
        page.fail(f"a new mailer ID's start is {value(browser, 'imb-batch-start')!r}")
    browser.execute_script(
        "const s = document.getElementById('imb-batch-start'); s.value = '987654321';"
        "document.getElementById('batch').value = '01234-5678 91\\n1234\\n\\n97410';")
    count = run_batch(browser)
    if "serial numbers 987654321 to 987654322" not in count:
        page.fail(f"the IMb batch's count: {count!r}")
    lines = downloaded(browser).decode("utf-8").split("\r\n")
    published = "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"
    if lines[0] != "zip,serial,imb_string,problem" or \
            lines[1] != f"01234-5678 91,987654321,{published}," or \
            not lines[2].startswith("1234,,,") or lines[3] != ",,,no ZIP code" or \
            not lines[4].startswith("97410,987654322,"):
        page.fail(f"the IMb batch's CSV: {lines}")
    # The next unused serial is proposed, for this mailer ID only, and remembered.
    if start_value(browser) != "987654323":
        page.fail(f"after the run the start is {value(browser, 'imb-batch-start')!r}")
    fill_imb(browser, "01", "234", "912345678")
    WebDriverWait(browser, 10).until(lambda b: value(b, "imb-batch-start") == "000000")
    browser.get(page.page_url(options))
    stub_downloads(browser)
    fill_imb(browser, "01", "234", "567094")
    WebDriverWait(browser, 10).until(lambda b: value(b, "imb-batch-start") == "987654323")
    # A start that reuses serials of the last 45 days is warned of, in plain words.
    browser.execute_script(
        "const s = document.getElementById('imb-batch-start'); s.value = '987654322';"
        "s.dispatchEvent(new Event('input'));")
    WebDriverWait(browser, 10).until(lambda b: b.find_element(By.ID, "imb-batch-warning").text)
    warning = browser.find_element(By.ID, "imb-batch-warning").text
    if not warning.startswith("Serial numbers up to 987654322 were used with mailer ID 567094 today"):
        page.fail(f"the reuse warning: {warning!r}")
    # Past the last serial: refused before it starts, with the count that fits.
    browser.execute_script(
        "const s = document.getElementById('imb-batch-start'); s.value = '999999999';"
        "document.getElementById('batch').value = '12345\\n12345';")
    count = run_batch(browser)
    if not count.startswith("This batch needs 2 serial numbers, but from 999999999 only 1 fits"):
        page.fail(f"a batch past the last serial: {count!r}")
    # A start below the next unused serial, within 45 days, runs only once the reuse is ticked,
    # and the tick is for that run alone.
    browser.execute_script(
        "const s = document.getElementById('imb-batch-start'); s.value = '000000500';"
        "s.dispatchEvent(new Event('input'));"
        "document.getElementById('batch').value = '97410';")
    WebDriverWait(browser, 10).until(
        lambda b: b.find_element(By.ID, "imb-batch-reuse").is_displayed())
    count = run_batch(browser)
    if not count.startswith("Not run: this start uses serial numbers of the last 45 days again"):
        page.fail(f"a reusing start ran without the tick: {count!r}")
    browser.find_element(By.ID, "imb-batch-reuse").click()
    # A refused run after one that ran leaves that run's table, CSV file and pieces as they were.
    count = run_batch(browser)
    if "serial numbers 000000500 to 000000500" not in count or value(browser, "imb-batch-reuse"):
        page.fail(f"the ticked reuse: {count!r}, the tick stays: {value(browser, 'imb-batch-reuse')}")
    rows, csv = table_rows(browser), downloaded(browser)
    browser.execute_script(
        "const s = document.getElementById('imb-batch-start'); s.value = '999999999';"
        "document.getElementById('batch').value = '12345\\n12345';")
    run_batch(browser)
    if table_rows(browser) != rows or downloaded(browser) != csv:
        page.fail("a refused run changed the earlier run's table or CSV file")
    note = print_batch(browser, "avery-5161", "{zip}")
    if note != "1 label on 1 sheet; every one with its bar code.":
        page.fail(f"after a refused run the earlier run prints as: {note!r}")
    # The serial file: saved whole after a run (which suggests it), and loaded back into a
    # browser that forgot, where the next serial proposed is the file's.
    if "Save the serial numbers to a file" not in count:
        page.fail(f"the run does not suggest saving the serial numbers: {count!r}")
    saved = saved_serials(browser)
    if json.loads(saved)["mailerIds"]["567094"]["next"] != 987654323:
        page.fail(f"the serial file: {saved!r}")
    with tempfile.TemporaryDirectory() as work:
        serial_file = pathlib.Path(work) / "serials.json"
        serial_file.write_bytes(saved.replace(b'"next": 987654323', b'"next": 987654400'))
        browser.execute_script("document.getElementById('imb-serials-load').value = '';")
        send_file(browser, "imb-serials-load", serial_file)
        WebDriverWait(browser, 10).until(lambda b: start_value(b) == "987654400")
        if "the serial numbers of 1 mailer ID are taken" not in page.status(browser):
            page.fail(f"loading the serial file says {page.status(browser)!r}")
    # A storage that refuses to keep the serials (full): the run says so with the next unused
    # one, and the same visit proposes that one, never one it has used.
    browser.execute_script(
        "Storage.prototype.setItem = function () {"
        " throw new DOMException('full', 'QuotaExceededError'); };"
        "const s = document.getElementById('imb-batch-start'); s.value = '999999990';"
        "s.dispatchEvent(new Event('input'));"
        "document.getElementById('batch').value = '97410\\n97410';")
    count = run_batch(browser)
    if "this browser could not keep them, so note the next unused one, 999999992" not in count:
        page.fail(f"a run with a full storage says {count!r}")
    WebDriverWait(browser, 10).until(lambda b: start_value(b) == "999999992")
    if "This browser cannot keep the serial numbers" not in \
            browser.find_element(By.ID, "imb-batch-warning").text:
        page.fail("with a full storage the page does not say the serials are not kept")
    browser.get(page.page_url(options))
    # A memory that is not as the page writes it is said, not used (with no copy of the runs'
    # to stand in for it).
    kept = browser.execute_script("return localStorage.getItem('torvelin.imb-serials');")
    clear_copy(browser)
    for stored in ("[]", '{"567094": {"next": -7, "day": "2026-12-01"}}'):
        browser.execute_script("localStorage.setItem('torvelin.imb-serials', arguments[0]);", stored)
        browser.get(page.page_url(options))
        stub_downloads(browser)
        fill_imb(browser, "01", "234", "567094")
        WebDriverWait(browser, 10).until(lambda b: b.find_element(By.ID, "imb-batch-warning").text)
        warning = browser.find_element(By.ID, "imb-batch-warning").text
        if not warning.startswith("The remembered serial numbers could not be read") or \
                start_value(browser) != "000000000":
            page.fail(f"a stored {stored}: start {start_value(browser)!r}, warning {warning!r}")
    browser.execute_script("localStorage.setItem('torvelin.imb-serials', arguments[0]);", kept)
    browser.get(page.page_url(options))
    stub_downloads(browser)
    fill_imb(browser, "01", "234", "567094")
    # Forgetting asks first; refused, nothing is forgotten; confirmed, the start is 0 again.
    browser.execute_script("window.confirm = () => false;")
    browser.find_element(By.ID, "imb-forget").click()
    if "567094" not in browser.execute_script("return localStorage.getItem('torvelin.imb-serials');"):
        page.fail("a refused confirmation forgot the serials")
    browser.execute_script("window.confirm = () => true;")
    browser.find_element(By.ID, "imb-forget").click()
    WebDriverWait(browser, 10).until(lambda b: value(b, "imb-batch-start") == "000000000")
    print("numbering: serials in row order, the next one proposed per mailer ID, the 45-day "
          "warning, the last serial's limit, and Forget")


def check_batch_tabs(browser, options, page):
    """Two tabs with the same mailer ID: one's run moves the other's proposed start, and a run
    waits while another tab holds the mailer ID's serials, then reads them afresh."""
    browser.get(page.page_url(options))
    browser.execute_script("localStorage.clear();")
    stub_downloads(browser)
    fill_imb(browser, "01", "234", "567094")
    first = browser.current_window_handle
    browser.switch_to.new_window("tab")
    browser.get(page.page_url(options))
    stub_downloads(browser)
    fill_imb(browser, "01", "234", "567094")
    second = browser.current_window_handle
    browser.switch_to.window(first)
    # Run pressed twice, the second press while the first waits for the serials' lock (or its
    # moment for another tab's storage to arrive): one run, and its count.
    browser.execute_script("document.getElementById('batch').value = '12345\\n12345\\n12345';"
                           "document.getElementById('batch-count').textContent = '';"
                           "const run = document.getElementById('batch-run'); run.click();"
                           "setTimeout(() => run.click(), 0);")
    WebDriverWait(browser, 10).until(lambda b: b.find_element(By.ID, "batch-count").text)
    time.sleep(1)
    count = browser.find_element(By.ID, "batch-count").text
    if not count.startswith("3 lines, 0 refused, serial numbers 000000000 to 000000002."):
        page.fail(f"the first tab's run, Run pressed twice: {count!r}")
    browser.switch_to.window(second)
    WebDriverWait(browser, 10).until(lambda b: start_value(b) == "000000003")
    # The second tab holds the mailer ID's serials (as a run of its own would) while the first
    # one's run is asked for; meanwhile it records serials up to 99 as used.
    browser.execute_script(
        "navigator.locks.request('torvelin.imb-serials.567094', () => new Promise("
        " (release) => { window.release = release; }));")
    browser.switch_to.window(first)
    browser.execute_script("document.getElementById('batch-count').textContent = '';"
                           "document.getElementById('batch').value = '97410';"
                           "document.getElementById('batch-run').click();")
    time.sleep(1)
    if browser.find_element(By.ID, "batch-count").text:
        page.fail("a run went ahead while another tab held the mailer ID's serials")
    # The waiting run says so, and a second press meanwhile starts nothing.
    waiting = "Waiting for another tab or window's run with mailer ID 567094 to end…"
    with contextlib.suppress(TimeoutException):
        WebDriverWait(browser, 10).until(
            lambda b: b.find_element(By.ID, "batch-progress").text == waiting)
    if browser.find_element(By.ID, "batch-progress").text != waiting:
        page.fail("a run waiting for another tab's says "
                  f"{browser.find_element(By.ID, 'batch-progress').text!r}")
    browser.execute_script("document.getElementById('batch-run').click();")
    browser.switch_to.window(second)
    browser.execute_script(
        "const memory = JSON.parse(localStorage.getItem('torvelin.imb-serials'));"
        "memory['567094'].next = 100; localStorage.setItem('torvelin.imb-serials', JSON.stringify(memory));"
        "window.release();")
    browser.switch_to.window(first)
    WebDriverWait(browser, 10).until(lambda b: b.find_element(By.ID, "batch-count").text)
    count = browser.find_element(By.ID, "batch-count").text
    # The start was unused when Run was pressed: the user chose no reuse, and is told why the run
    # did not go and offered the next unused one.
    if count != ("Not run: another tab or window has just used serial numbers up to 000000099 "
                 "with mailer ID 567094, this start's among them. The next unused one, 000000100, "
                 "is proposed: press Run to use it."):
        page.fail(f"after the other tab's serials, the waiting run says {count!r}")
    WebDriverWait(browser, 10).until(lambda b: start_value(b) == "000000100")
    # A tab whose local storage lags behind another's write (as a browser hands writes to its
    # other tabs a moment later): its run still finds the serials that the other tab's run used,
    # in the copy that runs keep under the lock, and does not use them again. Neither the write
    # nor its storage event has reached the lagging tab when Run is pressed there.
    browser.switch_to.window(second)
    browser.execute_script(
        "Object.defineProperty(StorageEvent.prototype, 'key', { get: () => 'torvelin.later' });"
        "const key = 'torvelin.imb-serials'; let stale = localStorage.getItem(key);"
        "const get = Storage.prototype.getItem; const set = Storage.prototype.setItem;"
        "Storage.prototype.getItem = function (name) {"
        " return name === key && stale !== undefined ? stale : get.call(this, name); };"
        "Storage.prototype.setItem = function (name, text) {"
        " if (name === key) { stale = undefined; } return set.call(this, name, text); };")
    browser.switch_to.window(first)
    browser.execute_script("document.getElementById('imb-batch-start').value = '000000100';"
                           "document.getElementById('batch').value = '12345';")
    count = run_batch(browser)
    if "serial numbers 000000100 to 000000100" not in count:
        page.fail(f"the first tab's run from 100: {count!r}")
    browser.switch_to.window(second)
    browser.execute_script("document.getElementById('imb-batch-start').value = '000000100';"
                           "document.getElementById('batch').value = '97410';")
    count = run_batch(browser)
    if not count.startswith("Not run: another tab or window has just used serial numbers up to "
                            "000000100 with mailer ID 567094"):
        page.fail(f"a tab whose storage lags ran from 100 again: {count!r}")
    WebDriverWait(browser, 10).until(lambda b: start_value(b) == "000000101")
    print("tabs: a run in one moves the other's start; a run waits for the other tab's serials; "
          "a tab whose storage lags finds them in the runs' copy")


@contextlib.contextmanager
def own_chromium(options, page, prefix=(), preferences=None):
    """Another Chromium with a profile of its own, started under the command `prefix` (libfaketime preloaded)
    and with the profile's `preferences`, driven through the same chromedriver."""
    chromium, port = page.start_chromium(options.chromium, prefix, preferences)
    try:
        browser = page.attach(options.driver, port)
        try:
            yield browser
        finally:
            browser.quit()
    finally:
        # A Chromium started under a prefix (libfaketime's) is in a session of its own.
        if prefix:
            os.killpg(chromium.pid, signal.SIGTERM)
        else:
            chromium.terminate()
        chromium.wait(timeout=30)
        shutil.rmtree(chromium.profile, ignore_errors=True)
        if prefix:
            # libfaketime's clock shared with the browser's children, named by the process that
            # made it, which a browser ended by a signal leaves behind.
            for name in (f"faketime_shm_{chromium.pid}", f"sem.faketime_sem_{chromium.pid}"):
                with contextlib.suppress(FileNotFoundError):
                    os.unlink(f"/dev/shm/{name}")


def fresh_tab(browser, options, page):
    """The page in a new tab in place of the one open, its downloads stubbed."""
    previous = browser.current_window_handle
    browser.switch_to.new_window("tab")
    fresh = browser.current_window_handle
    browser.switch_to.window(previous)
    browser.close()
    browser.switch_to.window(fresh)
    browser.get(page.page_url(options))
    stub_downloads(browser)


def warning_of(browser):
    WebDriverWait(browser, 10).until(lambda b: b.find_element(By.ID, "imb-batch-warning").text)
    return browser.find_element(By.ID, "imb-batch-warning").text


def type_start(browser, start):
    browser.execute_script(
        "const s = document.getElementById('imb-batch-start'); s.value = arguments[0];"
        "s.dispatchEvent(new Event('input'));", start)


def stored_serials(browser):
    return browser.execute_script("return localStorage.getItem('torvelin.imb-serials');")


def check_batch_clock(browser, options, page):
    """The computer's clock set back and forth with faketime, each day in a Chromium of its
    own, the remembered serials carried from one to the next: the day remembered only moves
    forward, a clock before it is said, and the 45 days count from the later day."""
    libfaketime = os.environ["TORVELIN_LIBFAKETIME"]

    @contextlib.contextmanager
    def on_day(day, stored):
        """A Chromium whose clock says `day`, 10:00, and whose page remembers `stored`."""
        clock = ("env", f"LD_PRELOAD={libfaketime}", f"FAKETIME=@{day} 10:00:00")
        with own_chromium(options, page, clock) as other:
            other.get(page.page_url(options))
            other.execute_script("localStorage.setItem('torvelin.imb-serials', arguments[0]);",
                                 stored)
            other.get(page.page_url(options))
            stub_downloads(other)
            fill_imb(other, "01", "234", "567094")
            start_value(other)  # the start is proposed
            other.execute_script("document.getElementById('batch').value = '12345\\n12345\\n12345';")
            yield other

    # The true day of the first run: serials 0 to 2.
    with on_day("2027-01-03", "{}") as other:
        count = run_batch(other)
        if "serial numbers 000000000 to 000000002" not in count:
            page.fail(f"the first run: {count!r}")
        stored = stored_serials(other)
    # A month back: the start proposed is the next unused one, the clock is said to be behind,
    # and a run from it keeps the later day.
    behind = ("this computer's date, 2026-12-04, is before the day these serial numbers were "
              "last used, 2027-01-03: check the clock")
    with on_day("2026-12-04", stored) as other:
        if start_value(other) != "000000003" or warning_of(other) != f"T{behind[1:]}.":
            page.fail(f"a clock behind: start {start_value(other)!r}, warning {warning_of(other)!r}")
        count = run_batch(other)
        if "serial numbers 000000003 to 000000005" not in count:
            page.fail(f"the run under a clock behind: {count!r}")
        stored = stored_serials(other)
        if json.loads(stored)["567094"] != {"next": 6, "day": "2027-01-03"}:
            page.fail(f"a run under a clock behind remembers {stored}")
        # Serials already used: a reuse, said with the clock's fault and no count of days.
        type_start(other, "000000000")
        WebDriverWait(other, 10).until(lambda b: "uses some of them again" in warning_of(b))
        warning = warning_of(other)
        if behind not in warning or "ago" in warning:
            page.fail(f"a reuse under a clock behind: {warning!r}")
        count = run_batch(other)
        if not count.startswith("Not run: this start uses serial numbers of the last 45 days again"):
            page.fail(f"a reuse under a clock behind ran: {count!r}")
    # 16 days after their use by the later day: serial 0 is still a reuse, and a serial file
    # whose day is more than one after this computer's is refused.
    with on_day("2027-01-19", stored) as other:
        type_start(other, "000000000")
        WebDriverWait(other, 10).until(lambda b: "uses some of them again" in warning_of(b))
        if not warning_of(other).startswith("Serial numbers up to 000000005 were used with mailer "
                                            "ID 567094 on 2027-01-03, 16 days ago: "):
            page.fail(f"16 days on: {warning_of(other)!r}")
        count = run_batch(other)
        if not count.startswith("Not run: this start uses serial numbers of the last 45 days again"):
            page.fail(f"16 days on, serial 0 ran again: {count!r}")
        with tempfile.TemporaryDirectory() as work:
            # Two days on is a clock's fault: refused, saying that nothing of it was taken and
            # where to start.
            serial_file = pathlib.Path(work) / "serials.json"
            serial_file.write_text('{"torvelin-serials": 1, "mailerIds": '
                                   '{"567094": {"next": 9, "day": "2027-01-21"}}}')
            send_file(other, "imb-serials-load", serial_file)
            WebDriverWait(other, 10).until(lambda b: page.status(b).startswith("Could not load"))
            if page.status(other) != ("Could not load serials.json: its day for 567094, 2027-01-21, "
                                      "is more than a day after this computer's date, 2027-01-19 "
                                      "(time zones differ by a day at most): check the clock, or "
                                      "the file. No serial numbers were loaded from it, so the "
                                      "start proposed here does not count those that it holds as "
                                      "used: start at its next serial or later, 000000009 with "
                                      "mailer ID 567094."):
                page.fail(f"a serial file from two days on: {page.status(other)!r}")
            # One day on is a computer's to the east (Tokyo's morning, Los Angeles' afternoon
            # before): taken, its next serial proposed, and no clock said to be behind.
            serial_file = pathlib.Path(work) / "east.json"
            serial_file.write_text('{"torvelin-serials": 1, "mailerIds": '
                                   '{"567094": {"next": 9, "day": "2027-01-20"}}}')
            send_file(other, "imb-serials-load", serial_file)
            WebDriverWait(other, 10).until(lambda b: page.status(b).startswith("east.json"))
            WebDriverWait(other, 10).until(lambda b: start_value(b) == "000000009")
            # The start's warning is brought up to date after the start (the reuse of serial 0
            # typed above goes).
            with contextlib.suppress(TimeoutException):
                WebDriverWait(other, 10).until(
                    lambda b: not b.find_element(By.ID, "imb-batch-warning").text)
            warning = other.find_element(By.ID, "imb-batch-warning").text
            if warning or json.loads(stored_serials(other))["567094"] != \
                    {"next": 9, "day": "2027-01-20"}:
                page.fail(f"a serial file from a day on: {warning!r}, {stored_serials(other)}")
    print("clock: the remembered day kept under a clock behind, which is said; 45 days from the "
          "later day; a serial file from two days on refused, from one day on taken")


# What the page says before a run where its serial numbers reach no other tab.
UNSHARED = ("This browser cannot keep the serial numbers past this visit (its storage is blocked "
            "or full), and other tabs and windows cannot see this tab's serial numbers: run a "
            "mailer ID's batches in this tab alone, and after each run save the serial numbers to "
            "a file, which carries them to another tab, window or visit when it is loaded there.")


def fill_to_the_brim(browser):
    """Fills local storage until it takes no more, less 30 characters: room for the page's
    small probe, none for a mailer ID's serials. Says whether the storage is so."""
    return browser.execute_script(
        "localStorage.clear(); localStorage.setItem('pad', 'x'.repeat(27)); let n = 0;"
        "for (let size = 1 << 22; size >= 1; size >>= 1) {"
        " for (;;) { try { localStorage.setItem(`fill${n}`, 'x'.repeat(size)); n += 1; }"
        " catch (error) { break; } } }"
        "localStorage.removeItem('pad');"
        "const fits = (text) => { try { localStorage.setItem('torvelin.x', text);"
        " localStorage.removeItem('torvelin.x'); return true; } catch (error) { return false; } };"
        "return fits('1') && !fits('{\"567094\":{\"next\":3,\"day\":\"2027-01-03\"}}');")


def check_batch_storage(browser, options, page):
    """The serial numbers where the browser's storage fails the page: site data blocked, a
    local storage too full for them, and storage that no other tab can see."""
    # Site data blocked, as a person sets Chromium: no local storage, no IndexedDB, no lock. The
    # run goes on from this tab's memory and says so, and the serial file carries its serials.
    blocked = {"profile": {"default_content_setting_values": {"cookies": 2}}}
    with own_chromium(options, page, preferences=blocked) as other:
        other.get(page.page_url(options))
        stub_downloads(other)
        fill_imb(other, "01", "234", "567094")
        if start_value(other) != "000000000" or warning_of(other) != UNSHARED:
            page.fail(f"site data blocked, before the run: {warning_of(other)!r}")
        other.execute_script("document.getElementById('batch').value = '12345\\n12345\\n12345';")
        count = run_batch(other)
        for said in ("serial numbers 000000000 to 000000002", "this browser could not keep them, "
                     "so note the next unused one, 000000003", "this browser refused the page its "
                     "lock on the serial numbers (its site data is blocked), so the run went by "
                     "this tab's memory alone"):
            if said not in count:
                page.fail(f"site data blocked, the run says {count!r}")
        WebDriverWait(other, 10).until(lambda b: start_value(b) == "000000003")
        saved = json.loads(saved_serials(other))["mailerIds"]
        if list(saved) != ["567094"] or saved["567094"]["next"] != 3:
            page.fail("site data blocked, the serial file does not hold this tab's serials")
    # A local storage too full for the serials (though not for the page's small probe): said
    # before the run; after a reload the start proposed, the warning and the serial file read
    # the copy that the run kept in IndexedDB, as the next run does.
    browser.get(page.page_url(options))
    clear_copy(browser)
    if not fill_to_the_brim(browser):
        page.fail("the check could not fill local storage as it needs")
    try:
        browser.get(page.page_url(options))
        stub_downloads(browser)
        fill_imb(browser, "01", "234", "567094")
        if start_value(browser) != "000000000" or \
                "This browser cannot keep the serial numbers past this visit" not in warning_of(browser):
            page.fail(f"a full storage, before the run: {warning_of(browser)!r}")
        browser.execute_script("document.getElementById('batch').value = '12345\\n12345\\n12345';")
        count = run_batch(browser)
        if "this browser could not keep them, so note the next unused one, 000000003" not in count:
            page.fail(f"a full storage, the run says {count!r}")
        browser.get(page.page_url(options))
        stub_downloads(browser)
        fill_imb(browser, "01", "234", "567094")
        WebDriverWait(browser, 10).until(lambda b: start_value(b) == "000000003")
        type_start(browser, "000000000")
        WebDriverWait(browser, 10).until(lambda b: warning_of(b).startswith(
            "Serial numbers up to 000000002 were used with mailer ID 567094 "))
        if json.loads(saved_serials(browser))["mailerIds"].get("567094", {}).get("next") != 3:
            page.fail("a full storage, after a reload the serial file misses the run's serials")
    finally:
        browser.execute_script("localStorage.clear();")
        clear_copy(browser)
    # A storage full when the page opens (its small probe refused) that still takes the run's
    # serials, an entry rewritten at its own length: the count does not say they were not kept.
    browser.get(page.page_url(options))
    clear_copy(browser)
    browser.execute_script(
        "localStorage.clear();"
        "localStorage.setItem('torvelin.imb-serials', '{\"567094\":{\"next\":5,\"day\":\"2027-01-02\"}}');"
        "let n = 0; for (let size = 1 << 22; size >= 1; size >>= 1) {"
        " for (;;) { try { localStorage.setItem(`fill${n}`, 'x'.repeat(size)); n += 1; }"
        " catch (error) { break; } } }")
    try:
        browser.get(page.page_url(options))
        stub_downloads(browser)
        fill_imb(browser, "01", "234", "567094")
        WebDriverWait(browser, 10).until(lambda b: start_value(b) == "000000005")
        browser.execute_script("document.getElementById('batch').value = '12345\\n12345\\n12345';")
        count = run_batch(browser)
        kept = json.loads(stored_serials(browser))["567094"]["next"]
        if not count.startswith("3 lines, 0 refused, serial numbers 000000005 to 000000007.") or \
                "could not keep" in count or kept != 8:
            page.fail(f"a full storage that kept the run's serials ({kept}): {count!r}")
    finally:
        browser.execute_script("localStorage.clear();")
        clear_copy(browser)
    # Local storage and IndexedDB both refused while the lock works, in two tabs: each says
    # before its run that no other tab sees its serials, and the serial file carries them.
    refuse = ("for (const name of ['localStorage', 'indexedDB']) {"
              " Object.defineProperty(window, name, { get() {"
              " throw new DOMException('The operation is insecure.', 'SecurityError'); } }); }")
    tabs = []
    for _ in range(2):
        browser.switch_to.new_window("tab")
        page.cdp(browser, "Page.addScriptToEvaluateOnNewDocument", {"source": refuse})
        browser.get(page.page_url(options))
        stub_downloads(browser)
        fill_imb(browser, "01", "234", "567094")
        tabs.append(browser.current_window_handle)
        if start_value(browser) != "000000000" or warning_of(browser) != UNSHARED:
            page.fail(f"storage no other tab sees, before the run: {warning_of(browser)!r}")
    browser.switch_to.window(tabs[0])
    browser.execute_script("document.getElementById('batch').value = '12345\\n12345\\n12345';")
    if "serial numbers 000000000 to 000000002" not in run_batch(browser):
        page.fail("storage no other tab sees: the first tab's run")
    saved = saved_serials(browser)
    browser.switch_to.window(tabs[1])
    with tempfile.TemporaryDirectory() as work:
        serial_file = pathlib.Path(work) / "serials.json"
        serial_file.write_bytes(saved)
        send_file(browser, "imb-serials-load", serial_file)
        WebDriverWait(browser, 10).until(lambda b: start_value(b) == "000000003")
    # The lock alone refused, where local storage is shared with other tabs: the run is refused
    # with the reason, for another tab could take the same serials at that moment.
    browser.switch_to.new_window("tab")
    page.cdp(browser, "Page.addScriptToEvaluateOnNewDocument", {"source": (
        "LockManager.prototype.request = () => Promise.reject("
        "new DOMException('The request was denied.', 'SecurityError'));")})
    browser.get(page.page_url(options))
    stub_downloads(browser)
    fill_imb(browser, "01", "234", "567094")
    start_value(browser)
    browser.execute_script("document.getElementById('batch').value = '12345';")
    count = run_batch(browser)
    if count != ("Not run: this browser refused the page the lock that keeps the runs of a mailer "
                 "ID in its tabs and windows apart (The request was denied.), so another tab's "
                 "run could use the same serial numbers at the same moment."):
        page.fail(f"the lock refused with storage shared: {count!r}")
    print("storage: site data blocked runs from the tab's memory and says so; a full storage "
          "is said before the run and read from the runs' copy after a reload; storage no "
          "other tab sees is said, and the serial file carries it; a refused lock is said")


# The pieces for the prints: 3 IMb envelopes, and 21 POSTNET labels (two sheets).
ENVELOPE_FILE = ("Name,Street,City,State,ZIP\n"
                 "Jane Roe,1 Main St,Springfield,IL,62704-1234\n"
                 "Zo\u00eb M\u00fcller,22 Elm Ave,Portland,OR,97410\n"
                 "Al Bo,333 Oak Rd,Dallas,TX,75201-3300 12\n")
LABEL_ZIPS = [f"{10000 + 4321 * index:05d}" + ("-6789" if index % 2 else "") for index in range(21)]
DPI = 600


def ink_rows(image):
    """For each row of a grey image, whether it holds ink."""
    width, height = image.size
    ink = image.point(lambda v: 1 if v < 128 else 0).tobytes()
    return [ink[y * width:(y + 1) * width].find(1) >= 0 for y in range(height)]


def code_in(image, page, where, read):
    """Reads the bar code in a piece's crop: the first band of rows with ink. Checks its clear
    space: 1/8 inch to either side within the crop, 0.040 inch above and below. Returns what
    `read` makes of its bars, or None."""
    import bar_reader
    rows = ink_rows(image)
    if True not in rows:
        page.fail(f"{where}: no ink at all")
        return None
    top = rows.index(True)
    bottom = top
    while bottom < len(rows) and rows[bottom]:
        bottom += 1
    band = image.crop((0, top, image.size[0], bottom))
    bars = bar_reader.find_bars(band)
    if not bars:
        page.fail(f"{where}: no bars")
        return None
    clear = DPI // 8
    if bars[0].left < clear or image.size[0] - bars[-1].right < clear:
        page.fail(f"{where}: less than 1/8 inch beside the code ({bars[0].left} and "
                  f"{image.size[0] - bars[-1].right} pixels)")
    after = rows[bottom:].index(True) if True in rows[bottom:] else len(rows) - bottom
    if top < 0.040 * DPI or after < 0.040 * DPI:
        page.fail(f"{where}: {top} pixels above the code and {after} below, not 0.040 inch")
    return read(bars)


def read_postnet(page, where):
    import bar_reader

    def read(bars):
        for problem in bar_reader.measure(bars, DPI)[:5]:
            page.fail(f"{where}: {problem}")
        return bar_reader.decode(bars, DPI)
    return read


def read_imb(page, where):
    import imb_reader

    def read(bars):
        for problem in imb_reader.measure(bars, DPI)[:5]:
            page.fail(f"{where}: {problem}")
        return imb_reader.decode(bars)
    return read


def printed_pages(browser, work):
    """The page printed to PDF at its own page sizes, rasterised at 600 dpi: (the page images,
    each page's size in points, each page's text)."""
    import base64
    from PIL import Image
    browser.execute_async_script("document.fonts.ready.then(arguments[0]);")
    pdf = base64.b64decode(browser.execute("executeCdpCommand", {
        "cmd": "Page.printToPDF", "params": {"printBackground": False, "preferCSSPageSize": True}
    })["value"]["data"])
    path = pathlib.Path(work) / "sheets.pdf"
    path.write_bytes(pdf)
    # TORVELIN_KEEP_PRINTS names a folder that keeps each print, to look at.
    keep = os.environ.get("TORVELIN_KEEP_PRINTS")
    if keep:
        shutil.copy(path, pathlib.Path(keep) / f"{pathlib.Path(work).name}.pdf")
    info = subprocess.run(["pdfinfo", "-f", "1", "-l", "999", str(path)], stdout=subprocess.PIPE,
                          text=True, check=True).stdout
    sizes = [tuple(round(float(n)) for n in line.split(":")[1].split("pts")[0].split(" x "))
             for line in info.splitlines() if line.startswith("Page") and " size:" in line]
    subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", "-png", str(path),
                    str(pathlib.Path(work) / "sheet")], check=True)
    images = [Image.open(p).convert("L") for p in sorted(pathlib.Path(work).glob("sheet-*.png"))]
    texts = []
    for number in range(1, len(sizes) + 1):
        texts.append(subprocess.run(["pdftotext", "-f", str(number), "-l", str(number), "-layout",
                                     str(path), "-"], stdout=subprocess.PIPE, text=True,
                                    check=True).stdout)
    return images, sizes, texts


def scanned_sheets(options, work, name):
    """The print in `work` (sheets.pdf) rasterised by pdftoppm at 600 and at 300 dpi and read
    back by the command line's scanner: for each resolution, each sheet's codes as (data,
    verdict), and the exit statuses."""
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "scan"))
    import scan_check
    found = {}
    for dpi in (600, 300):
        prefix = pathlib.Path(work) / f"{name}-{dpi}"
        subprocess.run(["pdftoppm", "-r", str(dpi), "-gray", "-png",
                        str(pathlib.Path(work) / "sheets.pdf"), str(prefix)], check=True)
        sheets, statuses = [], []
        for path in sorted(pathlib.Path(work).glob(f"{name}-{dpi}-*.png")):
            done = subprocess.run([options.linux, "--scan", "--dpi", str(dpi), str(path)],
                                  stdout=subprocess.PIPE, check=False)
            codes = scan_check.parse(done.stdout.decode("cp437"))
            sheets.append([(code.get("data"), scan_check.verdict(code.get("measured", "")))
                           for code in codes])
            statuses.append(done.returncode)
        found[dpi] = (sheets, statuses)
    return found


def print_batch(browser, layout, lines, sender=None):
    """Prints the batch on `layout` with these address lines (and this return address, where
    one is given); returns what the page says before it prints."""
    browser.execute_script(
        "document.getElementById('print-layout').value = arguments[0];"
        "document.getElementById('address-lines').value = arguments[1];"
        "if (arguments[2] !== null) { const r = document.getElementById('return-address');"
        " r.value = arguments[2]; r.dispatchEvent(new Event('change')); }"
        "window.printed = 0; document.getElementById('print-batch').click();",
        layout, lines, sender)
    WebDriverWait(browser, 30).until(lambda b: b.execute_script("return window.printed;") == 1)
    return browser.find_element(By.ID, "print-batch-note").text


def check_batch_large(browser, options, page):
    """A file larger than a browser's longest string (about 512 MiB) is read, run and written a
    chunk at a time, as POSTNET and as the Intelligent Mail barcode with its serial numbers: its
    CSV file holds every row, to its last byte. The renderer's largest memory in each is
    reported, not held to a figure."""
    import threading
    rows = 5_200_000
    note = "x" * 58
    mailer_id = "123456"

    def zip_of(index):
        return f"{62704 + index % 90:05d}{index % 10000:04d}"

    def string_of(digits):
        return f"s{digits}{(10 - sum(map(int, digits)) % 10) % 10}s"

    def imb_of(index):
        """The row's serial and Intelligent Mail barcode, as the Linux program makes them."""
        serial = f"{index:09d}"
        screen = page.linux_screen(options.linux, f" --imb 00270{mailer_id}{serial}{zip_of(index)}")
        return f"{serial},{page.font_string_of(screen)}"
    with tempfile.TemporaryDirectory() as work:
        big = pathlib.Path(work) / "large.csv"
        with big.open("w", encoding="utf-8", newline="") as file:
            file.write("name,street,city,state,zip,note\r\n")
            for index in range(rows):
                digits = zip_of(index)
                file.write(f"Jane Roe {index},{index % 9000 + 100} Elm Street,Springfield,IL,"
                           f"{digits[:5]}-{digits[5:]},{note}\r\n")
        size = big.stat().st_size
        if size <= 512 * 2**20:
            page.fail(f"the large file is only {size} bytes")
        last = rows - 1
        row = (f"Jane Roe {last},{last % 9000 + 100} Elm Street,Springfield,IL,"
               f"{zip_of(last)[:5]}-{zip_of(last)[5:]},{note}")
        modes = {
            # [the columns added, each row's added bytes, the last row as written]
            "postnet": [",font_string,problem", len(string_of("0" * 9)) + 2,
                        f"{row},{string_of(zip_of(last))},\r\n"],
            "imb": [",serial,imb_string,problem", len(imb_of(0)) + 2, f"{row},{imb_of(last)},\r\n"],
        }
        for mode, (columns, each, tail) in modes.items():
            # Each mode in a tab of its own, so that its renderer holds nothing of the other's.
            fresh_tab(browser, options, page)
            if mode == "imb":
                fill_imb(browser, "00", "270", mailer_id)
                browser.execute_script("localStorage.clear();"
                                       "document.getElementById('imb-batch-start').value = '000000000';")
            most = [0]
            running = [True]

            def sample():
                while running[0]:
                    most[0] = max(most[0], renderer_memory(options.profile))
                    time.sleep(0.5)
            sampler = threading.Thread(target=sample)
            sampler.start()
            try:
                choose_file(browser, big)
                count = run_batch(browser, timeout=900)
            finally:
                running[0] = False
                sampler.join()
            if not count.startswith(f"{rows:,} rows, 0 refused"):
                page.fail(f"the large file's count ({mode}): {count!r}")
            browser.find_element(By.ID, "batch-csv").click()
            written = browser.execute_async_script(
                "const done = arguments[1]; const blob = window.csvBlob;"
                "blob.slice(blob.size - arguments[0]).text().then((tail) => blob.slice(0, 60).text()"
                ".then((head) => done([blob.size, head, tail])))"
                ".catch((error) => done(['unreadable', String(error)]));", len(tail.encode("utf-8")))
            added = rows * each + len(columns)
            expected = [size + added, f"name,street,city,state,zip,note{columns}\r\nJane Roe 0,"[:60], tail]
            if written != expected:
                page.fail(f"the large file's CSV file ({mode}): {written}\ninstead of: {expected}")
            print(f"large file, {mode}: {size / 2**20:.0f} MiB, {rows:,} rows, its CSV file whole "
                  f"({(size + added) / 2**20:.0f} MiB); the renderer at most {most[0] / 2**30:.2f} GiB")


def check_print_while_preview(browser, options, page):
    """A print asked for while the preview is laid out again after a change waits for it, and
    measures its own sheets: IMb codes on 5160 labels, which have no room, go without."""
    browser.get(page.page_url(options))
    stub_downloads(browser)
    browser.execute_script("document.getElementById('batch').value = '12345\\n97410';")
    run_batch(browser)
    # A print leaves the preview shown, which a change of a setting lays out again.
    print_batch(browser, "avery-5160", "{zip}")
    fill_imb(browser, "00", "270", "123456")
    browser.execute_script("document.getElementById('imb-batch-start').value = '000000500';"
                           "document.getElementById('batch').value = '01234\\n02134';")
    run_batch(browser)
    note = refused_note(browser)
    if not note.startswith("Not printed: 2 pieces have no room for their bar code"):
        page.fail(f"IMb codes on 5160 labels: {note!r}")
    browser.execute_script(
        "const box = document.getElementById('print-without-code'); box.checked = true;"
        "box.dispatchEvent(new Event('change'));"
        "window.printed = 0; document.getElementById('print-batch-note').textContent = '';"
        "document.getElementById('print-batch').click();")
    WebDriverWait(browser, 30).until(lambda b: b.execute_script("return window.printed;") == 1)
    note = browser.find_element(By.ID, "print-batch-note").text
    codes = browser.execute_script("return document.querySelectorAll('#sheets .piece-code').length;")
    if note != ("2 labels on 1 sheet; 2 pieces go without a bar code: no room for it with its "
                "clear space.") or codes != 0:
        page.fail(f"printed while the preview was laid out again: {note!r}, {codes} codes on the sheets")
    print("print while the preview is laid out again: it waits, and measures its own sheets")


def refused_note(browser):
    """Presses Print and returns the note of a print that does not happen."""
    browser.execute_script("window.printed = 0;"
                           "document.getElementById('print-batch-note').textContent = '';"
                           "document.getElementById('print-batch').click();")
    WebDriverWait(browser, 30).until(lambda b: b.find_element(By.ID, "print-batch-note").text)
    if browser.execute_script("return window.printed;") != 0:
        return "printed"
    return browser.find_element(By.ID, "print-batch-note").text


def check_print_range(browser, options, page):
    """A list longer than one print prints in ranges of rows: a range asked for, the rest said
    and put in the field (or, after the last, that the list is done), a print that Cancel stops,
    a range that is none refused."""
    browser.get(page.page_url(options))
    stub_downloads(browser)
    browser.execute_script("document.getElementById('batch').value = arguments[0];",
                           "\n".join(["12345"] * 6000))
    run_batch(browser)

    def set_range(text):
        browser.execute_script("document.getElementById('print-layout').value = 'avery-5160';"
                               "document.getElementById('address-lines').value = '{zip}';"
                               "document.getElementById('print-range').value = arguments[0];", text)
    set_range("")
    note = refused_note(browser)
    if note != ("Not printed: the list has 6,000 pieces, more than one print holds (5,000). "
                "Print them in ranges in Rows to print, such as 1-5000."):
        page.fail(f"a list of 6,000 pieces without a range: {note!r}")
    set_range("5001-6000")
    note = print_batch(browser, "avery-5160", "{zip}")
    first = browser.execute_script("return document.querySelector('#sheets .piece').dataset.row;")
    sheets = browser.execute_script("return document.querySelectorAll('#sheets .sheet').length;")
    if not note.startswith("Rows 5,001 to 6,000: 1,000 labels on 34 sheets") or first != "5001" \
            or sheets != 34:
        page.fail(f"rows 5001-6000: {note!r}, first piece row {first}, {sheets} sheets")
    # The range ended the list: the field says the list is done, and a second Print prints
    # nothing again, saying why.
    if not note.endswith("That was the end of the list (row 6,000): Rows to print now says the "
                         "list is done.") or value(browser, "print-range") != "the list is done":
        page.fail(f"after the list's last rows: {note!r}, the field holds "
                  f"{value(browser, 'print-range')!r}")
    note = refused_note(browser)
    if note != ("Not printed: the list is done: its last rows have printed. Give a range to "
                "print rows again, or empty the field for every row."):
        page.fail(f"a second Print after the list's last rows: {note!r}")

    # A range past the list's end prints to its end, and says so.
    set_range("5990-7000")
    note = print_batch(browser, "avery-5160", "{zip}")
    if not note.startswith("Rows 5,990 to 6,000: 11 labels") or not note.endswith(
            "That was the end of the list (row 6,000): Rows to print now says the list is done."):
        page.fail(f"rows 5990-7000 of 6,000: {note!r}")

    def run_anew(lines, left):
        """Runs a list again (another mailing, perhaps) after a print that left `left` in Rows
        to print: the new run's rows print from the first, and nothing of the last list's
        prints stays in the field or beside it."""
        browser.execute_script("document.getElementById('batch').value = arguments[0];", lines)
        run_batch(browser)
        after = [value(browser, "print-range"),
                 browser.find_element(By.ID, "print-range-reason").text,
                 browser.find_element(By.ID, "print-batch-note").text]
        if after != ["", "", ""]:
            page.fail(f"a run after a print that left {left!r}: Rows to print, its reason and "
                      f"the print's note hold {after}")
    run_anew("\n".join(["12345"] * 6000), "the list is done")
    note = refused_note(browser)
    if not note.startswith("Not printed: the list has 6,000 pieces") or \
            not note.endswith("such as 1-5000."):
        page.fail(f"a list run again after its last rows printed: {note!r}")
    set_range("1-100")
    note = print_batch(browser, "avery-5160", "{zip}")
    if not note.endswith("The rest: rows 101 to 5,100 and on, now in Rows to print.") or \
            value(browser, "print-range") != "101-5100":
        page.fail(f"after rows 1-100: {note!r}, the field holds {value(browser, 'print-range')!r}")
    # Cancel while the sheets are laid out: nothing prints, no sheet stays.
    set_range("1-5000")
    cancelled = browser.execute_async_script(
        "const done = arguments[0]; window.printed = 0;"
        "document.getElementById('print-batch').click();"
        "const cancel = document.getElementById('print-cancel');"
        "const wait = () => { if (!cancel.hidden) {"
        " const progress = document.getElementById('print-progress').textContent;"
        " cancel.click(); done(progress); } else { setTimeout(wait, 0); } };"
        "wait();")
    WebDriverWait(browser, 30).until(
        lambda b: b.find_element(By.ID, "print-batch-note").text.startswith("Cancelled"))
    left = browser.execute_script("return [window.printed, "
                                  "document.querySelectorAll('#sheets .sheet').length];")
    if left != [0, 0] or not cancelled.startswith("Laid out "):
        page.fail(f"Cancel left {left} (printed, sheets); the progress said {cancelled!r}")
    for text in ["abc", "10-5", "0-3"]:
        set_range(text)
        note = refused_note(browser)
        reason = browser.find_element(By.ID, "print-range-reason").text
        if note != "Not printed: Rows to print holds no range of rows." or not reason:
            page.fail(f"the range {text!r}: {note!r}, {reason!r}")
    # A print of the first rows of a list, then a run of another: its rows 1 to 300 print, not
    # the rest of the list before.
    set_range("1-100")
    print_batch(browser, "avery-5160", "{zip}")
    run_anew("\n".join(["02134"] * 300), "101-5100")
    note = print_batch(browser, "avery-5160", "{zip}")
    first = browser.execute_script("return document.querySelector('#sheets .piece').dataset.row;")
    if not note.startswith("300 labels") or first != "1":
        page.fail(f"a new list of 300 after rows 1-100 of the last: {note!r}, first piece row "
                  f"{first}")
    print(f"print range: 6,000 pieces refused whole, printed by range, the rest proposed; "
          f"Cancel at {cancelled!r} printed nothing")


# A row for the table of print layouts that only a test adds.
TEST_CARDS = """  { id: "test-cards", label: "Test cards, 4 a page", kind: "label",
    page: { width: 6, height: 4 }, across: 2, down: 2, piece: { width: 3, height: 2 },
    first: { left: 0, top: 0 }, gap: 0, address: null, padding: { left: 0.2, top: 0.06 },
    returnAddress: false, mostLines: 4 },
"""


def page_with_layout(options, work, row):
    """The page built again, as the build writes it (from the arguments it keeps beside the
    page), from a copy of its modules with `row` added at the end of the print layouts."""
    built = pathlib.Path(options.page).resolve()
    arguments = pathlib.Path(f"{built}.args").read_text(encoding="utf-8").splitlines()
    sources = pathlib.Path(arguments[arguments.index("--sources") + 1])
    copy = pathlib.Path(work) / "web"
    shutil.copytree(sources, copy)
    sheets = copy / "layouts.js"
    text = sheets.read_text(encoding="utf-8")
    start = text.index("export const PRINT_LAYOUTS = [")
    end = text.index("\n];\n", start) + 1
    sheets.write_text(text[:end] + row + text[end:], encoding="utf-8")
    output = pathlib.Path(work) / "with-layout.html"
    builder = pathlib.Path(__file__).resolve().parents[2] / "cmake" / "web_page.py"
    subprocess.run([sys.executable, str(builder), f"@{built}.args", "--sources", str(copy),
                    "--output", str(output)], check=True)
    return output


def check_print_sheets(browser, options, page):
    browser.get(page.page_url(options))
    stub_downloads(browser)
    with tempfile.TemporaryDirectory() as work:
        # Three envelopes with the Intelligent Mail barcode, a return address on each.
        envelope_file = pathlib.Path(work) / "envelopes.csv"
        envelope_file.write_text(ENVELOPE_FILE, encoding="utf-8")
        fill_imb(browser, "00", "270", "123456")
        browser.execute_script("document.getElementById('imb-batch-start').value = '000000100';")
        choose_file(browser, envelope_file)
        run_batch(browser)
        strings = [line.split(",")[-2] for line in
                   downloaded(browser).decode("utf-8").splitlines()[1:]]
        note = print_batch(browser, "envelope-10", value(browser, "address-lines"),
                           "Torvelin Mail Room\n9 Sender Way\nAnytown, NY 10001")
        if note != "3 envelopes; every one with its bar code.":
            page.fail(f"before the envelopes' print the page says {note!r}")
        images, sizes, texts = printed_pages(browser, work)
        if sizes != [(684, 297)] * 3:
            page.fail(f"the envelopes' pages are {sizes} points, not 3 of 9.5 by 4.125 inches")
        for number, (image, text) in enumerate(zip(images, texts)):
            where = f"envelope {number + 1}"
            # The address block: right of the return address, below it.
            block = image.crop((int(3.0 * DPI), int(1.3 * DPI), image.size[0], image.size[1]))
            letters = code_in(block, page, where, read_imb(page, where))
            if letters != strings[number]:
                page.fail(f"{where}: the code reads {letters}, not its row's {strings[number]}")
            name, street, city, state, zip_code = ENVELOPE_FILE.splitlines()[number + 1].split(",")
            for words in (name, street, f"{city}, {state} {zip_code}", "Torvelin Mail Room",
                          "9 Sender Way"):
                if words not in text:
                    page.fail(f"{where}: the print lacks {words!r}")
        # Each envelope read back by the scanner: one code, in tolerance, that encodes to the
        # row's letters.
        for dpi, (sheets, statuses) in scanned_sheets(options, work, "scanned").items():
            for number, codes in enumerate(sheets):
                letters = None
                if len(codes) == 1 and codes[0][0]:
                    screen = subprocess.run([options.linux, "--imb", codes[0][0]],
                                            stdout=subprocess.PIPE, check=False).stdout
                    letters = screen.decode("cp437").split("\r\n")[6].strip()
                if letters != strings[number] or codes[0][1] != [] or statuses[number] != 0:
                    page.fail(f"envelope {number + 1} scanned at {dpi} dpi: {codes}, "
                              f"status {statuses[number]}")
        # The printed sheets stay in the page after the print.
        if browser.execute_script("return document.querySelectorAll('#sheets .envelope').length;") != 3:
            page.fail("the envelopes left the page after the print")

        # 21 POSTNET labels: 20 on the first sheet, 1 on the second.
        browser.find_element(By.ID, "batch-file-clear").click()
        browser.find_element(By.ID, "mode-postnet").click()
        browser.execute_script("document.getElementById('batch').value = arguments[0];",
                               "\n".join(LABEL_ZIPS))
        run_batch(browser)
        note = print_batch(browser, "avery-5161", "Resident\n{zip}")
        if note != "21 labels on 2 sheets; every one with its bar code.":
            page.fail(f"before the labels' print the page says {note!r}")
        images, sizes, texts = printed_pages(browser, work + "/labels") if False else \
            printed_pages(browser, pathlib.Path(work).joinpath("labels").mkdir() or
                          pathlib.Path(work) / "labels")
        if sizes != [(612, 792)] * 2:
            page.fail(f"the labels' pages are {sizes} points, not 2 Letter sheets")
        read = 0
        for index in range(40):
            sheet, place = divmod(index, 20)
            column, row = place % 2, place // 2
            left = (5 / 32 + column * (4 + 3 / 16)) * DPI
            top = (0.5 + row) * DPI
            label = images[sheet].crop((round(left), round(top), round(left + 4 * DPI),
                                        round(top + DPI)))
            where = f"label {index + 1}"
            if index >= len(LABEL_ZIPS):
                if True in ink_rows(label):
                    page.fail(f"{where}: ink on a label with no row")
                continue
            digits = code_in(label, page, where, read_postnet(page, where))
            zip_digits = LABEL_ZIPS[index].replace("-", "")
            if digits is None or digits[:-1] != zip_digits:
                page.fail(f"{where}: the code reads {digits}, not its row's {zip_digits}")
            else:
                read += 1
            if LABEL_ZIPS[index] not in texts[sheet] or "Resident" not in texts[sheet]:
                page.fail(f"{where}: the print lacks {LABEL_ZIPS[index]}")
        # The sheets read back by the scanner: every code, in order, its row's, in tolerance.
        for dpi, (sheets, statuses) in scanned_sheets(
                options, pathlib.Path(work) / "labels", "scanned").items():
            wanted = [[(zip_code, []) for zip_code in LABEL_ZIPS[:20]], [(LABEL_ZIPS[20], [])]]
            if sheets != wanted or statuses != [0, 0]:
                page.fail(f"the labels scanned at {dpi} dpi read {sheets}, status {statuses}")
        # A refused row is a piece without a code, and the page says so before it prints.
        browser.execute_script("document.getElementById('batch').value = '12345\\n1234';")
        run_batch(browser)
        note = print_batch(browser, "avery-5161", "{zip}")
        if note != "2 labels on 1 sheet; 1 piece goes without a bar code: its row was refused.":
            page.fail(f"with a refused row the page says {note!r}")
        # The print waits for the sheets' fonts, each loaded at its size, even where one comes
        # late.
        browser.execute_script(
            "const load = document.fonts.load.bind(document.fonts);"
            "window.asked = []; window.loaded = 0; window.loadedAtPrint = -1;"
            "document.fonts.load = (font) => { window.asked.push(font); return new Promise("
            " (done) => setTimeout(() => { window.loaded += 1; done(load(font)); }, 400)); };"
            "const print = window.print;"
            "window.print = () => { window.loadedAtPrint = window.loaded; print(); };")
        print_batch(browser, "avery-5161", "{zip}")
        asked, loaded = browser.execute_script("return [window.asked, window.loadedAtPrint];")
        if '12pt "Torvelin POSTNET"' not in asked or loaded != len(asked):
            page.fail(f"the print came after {loaded} of the fonts {asked} had loaded")
        # A name in braces matches its column in any case; one that no column has is said
        # beside the address lines, and nothing prints.
        reason, printed = refused_print(browser, "{ZIP}\n{Postcode}")
        if reason != "{Postcode} names no column of the file: use the names of its columns " \
                "(in any case)." or printed != 0:
            page.fail(f"a template naming no column: {reason!r}, printed {printed}")
        note = print_batch(browser, "avery-5161", "{ZIP}")
        if note != "2 labels on 1 sheet; 1 piece goes without a bar code: its row was refused." or \
                browser.find_element(By.ID, "address-lines-reason").text:
            page.fail(f"with {{ZIP}} for the column zip the page says {note!r}")

        # A line too long for its label is set smaller, down to 8 pt (or more, where the font's
        # capitals would stand under 0.080 inch at 8: print_read_area measures them); one too
        # long even so is named, with the size it prints at, before the print; more lines than a
        # label holds, or a name no column has, stop the print with the reason beside the
        # address lines.
        # As many x as fit a label's 3.6 inches at 8.5 pt but not at 9, in the browser's own
        # sans-serif.
        fitting = browser.execute_script(
            "const c = document.createElement('canvas').getContext('2d'); c.font = '8.5pt sans-serif';"
            "return Math.floor(3.6 * 96 / c.measureText('x').width) - 1;")
        long_file = pathlib.Path(work) / "long.csv"
        long_file.write_text("Name,ZIP\nAl Bo,12345\n" + "x" * fitting + ",12345\n" + "Wide " * 30 +
                             ",97410\n", encoding="utf-8")
        choose_file(browser, long_file)
        run_batch(browser)
        note = print_batch(browser, "avery-5161", "{Name}\n{ZIP}")
        cut_at = browser.execute_script(
            "return parseFloat(document.querySelector('#sheets .cut').style.fontSize);")
        if cut_at not in (8, 8.5) or note != (
                "3 labels on 1 sheet; every one with its bar code. 1 line is set smaller to "
                f"fit. Row 3 has a line too long even at {cut_at:g} pt: it prints cut."):
            page.fail(f"with long lines the page says {note!r}")
        long_pages = pathlib.Path(work) / "long"
        long_pages.mkdir()
        _, _, long_texts = printed_pages(browser, long_pages)
        if "x" * fitting not in long_texts[0]:
            page.fail("the line set smaller does not print whole")
        reason, printed = refused_print(browser, "{Name}\n{ZIP}\n{ZIP}\n{ZIP}\n{ZIP}")
        if not reason.startswith("5 lines of address, where Avery 5161 labels") or printed != 0:
            page.fail(f"five lines on a label: {reason!r}")
        browser.find_element(By.ID, "batch-file-clear").click()

        # A new layout is one row of the table: a throwaway one, 2 by 2 cards of 3 by 2 inches on
        # a 6 by 4 inch page, in a page built with it, shows in the choice and prints at its own
        # size.
        browser.get(page_with_layout(options, work, TEST_CARDS).as_uri())
        stub_downloads(browser)
        browser.execute_script("document.getElementById('batch').value = '12345\\n1234';")
        run_batch(browser)
        offered = browser.execute_script(
            "return [...document.getElementById('print-layout').options].map(o => o.value);")
        if offered != ["envelope-10", "envelope-9", "envelope-6-3-4", "envelope-6x9",
                       "envelope-9x12", "postcard-4x6", "postcard-4-1-4x5-1-2", "avery-5161",
                       "avery-5162", "avery-5163", "avery-5164", "avery-5160", "test-cards"]:
            page.fail(f"with a row added the page offers {offered}")
        note = print_batch(browser, "test-cards", "{zip}")
        if note != "2 labels on 1 sheet; 1 piece goes without a bar code: its row was refused.":
            page.fail(f"on the added layout the page says {note!r}")
        cards = pathlib.Path(work) / "cards"
        cards.mkdir()
        images, sizes, texts = printed_pages(browser, cards)
        if sizes != [(432, 288)]:
            page.fail(f"the added layout's pages are {sizes} points, not one of 6 by 4 inches")
        else:
            digits = code_in(images[0].crop((0, 0, 3 * DPI, 2 * DPI)), page, "card 1",
                             read_postnet(page, "card 1"))
            if digits is None or digits[:-1] != "12345":
                page.fail(f"card 1: the code reads {digits}, not 12345")
            if "1234" not in texts[0]:
                page.fail("card 2: the print lacks its refused row's 1234")
    # The return address is remembered for the next visit.
    browser.get(page.page_url(options))
    if value(browser, "return-address") != "Torvelin Mail Room\n9 Sender Way\nAnytown, NY 10001":
        page.fail(f"the return address was not remembered: {value(browser, 'return-address')!r}")
    print(f"prints: 3 IMb envelopes and {read} POSTNET labels on 2 sheets, every code read back "
          "at 600 dpi within its piece and its clear space; an added layout at its own size")


def check_batch_calc(browser, options, page):
    """LibreOffice Calc's default import of the page's CSV file evaluates none of its cells;
    the same cells written as they are would be evaluated, as the control shows."""
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if soffice is None:
        page.fail("LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
        return
    browser.get(page.page_url(options))
    stub_downloads(browser)
    formulas = ["=1+1", '=HYPERLINK("http://example.invalid/","x")', "+2+3", "-4+5", "@SUM(1;2)",
                "12345"]
    browser.execute_script("document.getElementById('batch').value = arguments[0];",
                           "\n".join(formulas))
    run_batch(browser)
    written = downloaded(browser)
    with tempfile.TemporaryDirectory() as work:
        folder = pathlib.Path(work)
        (folder / "page.csv").write_bytes(written)
        control = "zip\r\n" + "".join(f'"{cell.replace(chr(34), chr(34) * 2)}"\r\n'
                                      if "," in cell or '"' in cell else f"{cell}\r\n"
                                      for cell in formulas)
        (folder / "control.csv").write_text(control, encoding="utf-8", newline="")
        out = folder / "out"
        subprocess.run([soffice, f"-env:UserInstallation=file://{folder}/profile", "--headless",
                        "--convert-to", "csv", "--outdir", str(out), str(folder / "page.csv"),
                        str(folder / "control.csv")], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=180)
        import csv
        opened = [row[0] for row in csv.reader((out / "page.csv").read_text().splitlines())][1:]
        evaluated = [row[0] for row in csv.reader((out / "control.csv").read_text().splitlines())][1:]
    if opened != ["'" + cell for cell in formulas[:-1]] + ["12345"]:
        page.fail(f"Calc opened the page's cells as {opened}")
    if evaluated[0] != "2":
        page.fail(f"the control's =1+1 was not evaluated ({evaluated}): the check shows nothing")
    print(f"LibreOffice Calc: none of the page's {len(formulas)} cells evaluated; "
          f"the control's gave {evaluated[:4]}")


# An address file as a spreadsheet loses it: ZIP codes and serials with leading zeros, cells a
# spreadsheet would take for formulas, a line break inside a cell, a control character, a text
# that reads like the workbook's own escape, and a row refused.
XLSX_FILE = ('name,zip,note\r\n'
             'Ann,02903,"=HYPERLINK(""http://example.invalid/"",""x"")"\r\n'
             'Bo,01234-5678,=1+1\r\n'
             '"Cy ""C"" Doe",00501,"1 Main St\r\nApt 2"\r\n'
             'Di,2134,@SUM(1;2)\r\n'
             'Ed,97410,_x0041_ \x01 +2+3\r\n').encode("utf-8")


def check_batch_xlsx(browser, options, page):
    """The workbook holds the CSV file's rows and columns, every cell a string and none a
    formula, its header row frozen, as openpyxl reads it; LibreOffice Calc converts it to a CSV
    file with every leading zero and every = cell as it was."""
    import csv
    import openpyxl
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if soffice is None:
        page.fail("LibreOffice is not installed (Debian: libreoffice-calc-nogui)")
        return
    browser.get(page.page_url(options))
    browser.execute_script("localStorage.clear();")
    stub_downloads(browser)
    fill_imb(browser, "01", "234", "567094")
    start_value(browser)
    with tempfile.TemporaryDirectory() as work:
        folder = pathlib.Path(work)
        (folder / "list.csv").write_bytes(XLSX_FILE)
        choose_file(browser, folder / "list.csv")
        count = run_batch(browser)
        if not count.startswith("5 rows, 1 refused, serial numbers 000000000 to 000000003") or \
                "3 cells of the file begin as a formula does" not in count:
            page.fail(f"the file's count: {count!r}")
        written = downloaded(browser)
        rows = list(csv.reader(written.decode("utf-8").splitlines(keepends=True)))
        browser.execute_script("window.csvBlob = null;")
        browser.find_element(By.ID, "batch-xlsx").click()
        WebDriverWait(browser, 30).until(lambda b: b.execute_script("return window.csvBlob !== null;"))
        (folder / "list.xlsx").write_bytes(handed_over(browser))
        book = openpyxl.load_workbook(folder / "list.xlsx")
        sheet = book.active
        cells = [list(row) for row in sheet.iter_rows()]
        kinds = {cell.data_type for row in cells for cell in row if cell.value is not None}
        # openpyxl 3.0 leaves the format's escapes of characters (_xHHHH_) as written, where
        # Excel and Calc read them: read here as they do.
        def unescaped(value):
            return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda found: chr(int(found.group(1), 16)),
                          value or "")
        read = [[unescaped(cell.value) for cell in row] for row in cells]
        if kinds != {"s"}:
            page.fail(f"the workbook's cells are of the kinds {kinds}, not strings alone")
        if read != rows:
            page.fail(f"openpyxl reads the workbook as:\n{read}\ninstead of the CSV file's:\n{rows}")
        if sheet.freeze_panes != "A2":
            page.fail(f"the workbook's frozen panes are at {sheet.freeze_panes}, not A2")
        out = folder / "out"
        subprocess.run([soffice, f"-env:UserInstallation=file://{folder}/profile", "--headless",
                        "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1",
                        "--outdir", str(out), str(folder / "list.xlsx")],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=180)
        converted = list(csv.reader((out / "list.csv").read_text(encoding="utf-8").splitlines(
            keepends=True)))
        # Calc writes a line break inside a cell as a line feed.
        expected = [[cell.replace("\r\n", "\n") for cell in row] for row in rows]
        if converted != expected:
            page.fail(f"LibreOffice Calc converts the workbook to:\n{converted}\n"
                      f"instead of:\n{expected}")
    print(f"workbook: {len(rows)} rows, every cell a string as openpyxl reads it, header frozen; "
          "LibreOffice Calc keeps every zero and every = cell")


CHECKS = {
    "batch_file": check_batch_file,
    "batch_worker": check_batch_worker,
    "batch_changed": check_batch_changed,
    "batch_numbering": check_batch_numbering,
    "batch_tabs": check_batch_tabs,
    "batch_clock": check_batch_clock,
    "batch_storage": check_batch_storage,
    "print_sheets": check_print_sheets,
    "batch_calc": check_batch_calc,
    "batch_xlsx": check_batch_xlsx,
    "print_range": check_print_range,
    "batch_large": check_batch_large,
    "print_while_preview": check_print_while_preview,
}


def renderer_memory(profile):
    """The resident memory of the browser's renderer processes, in bytes (the page's worker
    runs in its renderer): the renderers under the browser that has this profile."""
    parents, renderers, sizes, browsers = {}, set(), {}, set()
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
            parents[int(entry.name)] = int(stat.rsplit(")", 1)[1].split()[1])
            # A renderer rewrites its command line as one string with blanks.
            command = (entry / "cmdline").read_bytes().replace(b"\0", b" ")
            if f"--user-data-dir={profile}".encode() in command:
                browsers.add(int(entry.name))
            if b" --type=renderer " in command:
                renderers.add(int(entry.name))
                for line in (entry / "status").read_text().splitlines():
                    if line.startswith("VmRSS:"):
                        sizes[int(entry.name)] = int(line.split()[1]) * 1024
        except (OSError, ValueError, IndexError):
            continue

    def under_browser(pid):
        while pid in parents and pid > 1:
            if pid in browsers:
                return True
            pid = parents[pid]
        return False
    return sum(sizes.get(pid, 0) for pid in renderers if under_browser(pid))


# d3-dsv as Debian ships it, for the benchmark's measure of the parser alone.
D3_DSV = pathlib.Path("/usr/share/nodejs/d3-dsv/dist/d3-dsv.js")


def bench_files(browser, options, page, profile):
    """Reports, for 1,000,000 rows of a five-column file (about 55 MB), the time from choosing
    the file to the CSV file ready (the Run pressed as soon as the page has looked at the file),
    the longest task on the page's own thread, and the renderer's largest memory; for POSTNET,
    then for the Intelligent Mail barcode with serial numbers. A report: it gates nothing."""
    import threading
    import time
    with tempfile.TemporaryDirectory() as work:
        big = pathlib.Path(work) / "addresses.csv"
        with big.open("w", encoding="utf-8", newline="") as file:
            file.write("name,street,city,state,zip\r\n")
            for index in range(1_000_000):
                file.write(f"Jane Roe,{index % 9000 + 100} Elm Street,Springfield,IL,"
                           f"{62704 + index % 90:05d}-{index % 10000:04d}\r\n")
        size = big.stat().st_size
        for mode in ("postnet", "imb"):
            # Each mode in a tab of its own, so that its renderer holds nothing of the other's.
            fresh_tab(browser, options, page)
            if mode == "imb":
                fill_imb(browser, "00", "270", "123456")
                browser.execute_script("localStorage.clear();"
                                       "document.getElementById('imb-batch-start').value = '000000000';")
            browser.execute_script(
                "window.longest = 0; window.benchStart = 0; window.benchEnd = 0;"
                "new PerformanceObserver((list) => { for (const task of list.getEntries()) {"
                " window.longest = Math.max(window.longest, task.duration); } })"
                ".observe({ type: 'longtask' });"
                "const info = document.getElementById('batch-file-info');"
                "const count = document.getElementById('batch-count');"
                # The file kept as it is chosen, before the page takes it and empties the input.
                "document.addEventListener('change', (event) => {"
                " if (event.target.id === 'batch-file') { window.benchFile = event.target.files[0];"
                " window.benchStart = performance.now(); } }, true);"
                "new MutationObserver((changes, observer) => { if (info.textContent) {"
                " observer.disconnect(); document.getElementById('batch-run').click(); } })"
                ".observe(info, { childList: true, characterData: true, subtree: true });"
                "new MutationObserver((changes, observer) => { if (count.textContent) {"
                " observer.disconnect(); window.benchEnd = performance.now(); } })"
                ".observe(count, { childList: true, characterData: true, subtree: true });")
            most = [0]
            running = [True]

            def sample():
                while running[0]:
                    most[0] = max(most[0], renderer_memory(profile))
                    time.sleep(0.1)
            sampler = threading.Thread(target=sample)
            sampler.start()
            try:
                from selenium.webdriver.remote.file_detector import UselessFileDetector
                browser.file_detector = UselessFileDetector()
                browser.find_element(By.ID, "batch-file").send_keys(str(big))
                WebDriverWait(browser, 300, poll_frequency=0.2).until(
                    lambda b: b.execute_script("return window.benchEnd;"))
            finally:
                running[0] = False
                sampler.join()
            elapsed, longest = browser.execute_script(
                "return [window.benchEnd - window.benchStart, window.longest];")
            count = browser.find_element(By.ID, "batch-count").text.split(".")[0]
            # d3-dsv alone, in the same tab, on the same file: read as text, parsed and
            # formatted again, the bytes encoded.
            browser.execute_script(D3_DSV.read_text(encoding="utf-8"))
            alone, parsed = browser.execute_async_script(
                "const done = arguments[0]; const started = performance.now();"
                "window.benchFile.text().then((text) => {"
                " const format = d3.dsvFormat(','); const rows = format.parseRows(text);"
                " const bytes = new TextEncoder().encode(format.formatRows(rows));"
                " done([performance.now() - started, rows.length + bytes.length * 0]); });")
            print(f"file, {mode}: {size / 1e6:.0f} MB, {count} in {elapsed / 1000:.1f} s from "
                  f"choosing the file to the CSV ready (target: at most 5 s); d3-dsv alone parses "
                  f"and formats its {parsed:,} rows in {alone / 1000:.1f} s, the batch "
                  f"{elapsed / alone:.2f} times that (target: at most 1.5); longest task on "
                  f"the page's thread {longest:.0f} ms (target: at most 100 ms); renderer at most "
                  f"{most[0] / 2**30:.2f} GiB (target: under 1.5 GB)")
