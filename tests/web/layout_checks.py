"""Every print layout as printed: a batch that fills more than one sheet, Chromium's print to
PDF at the layout's page size, rasterised at 600 dpi and read back by the command line's scanner:
each page's size, each code inside its piece with 1/8 inch clear to either side, matched to its
row, within every tolerance. And the codes that have no room on a narrow label: refused before
the print, or printed without them where the user agrees."""
import json
import pathlib
import re
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "scan"))
import scan_check  # noqa: E402

DPI = 600
CLEAR = 0.125


def pieces_printed(browser):
    """The printed sheets' pieces, as the page laid them out: for each sheet, its pieces' rows
    and places in inches."""
    return browser.execute_script(
        "return [...document.querySelectorAll('#sheets .sheet')].map((sheet) =>"
        " [...sheet.querySelectorAll('.piece')].map((piece) => ({"
        " row: Number(piece.dataset.row), left: parseFloat(piece.style.left),"
        " top: parseFloat(piece.style.top), width: parseFloat(piece.style.width),"
        " height: parseFloat(piece.style.height),"
        " coded: piece.querySelector('.piece-code') !== null })));")


def code_length(measured):
    """A code's length from its first bar's left edge to its last bar's right edge, in inches,
    from the scanner's measurements."""
    bars = int(re.match(r"(\d+) bars", measured)[1])
    width = float(re.search(r"bar width ([\d.]+)(?: to ([\d.]+))? in", measured)[1])
    per_inch = float(re.search(r"([\d.]+) bars per inch", measured)[1])
    return (bars - 1) / per_inch + width


def check_printed_layout(browser, options, page, work, layout):
    """Prints one piece over a sheet of `layout` and reads it back (see the module's doc)."""
    import batch_checks
    # One more ZIP code than a sheet holds, each different, 5 digits: a code that every
    # layout has room for. A first print lays a sheet out, to count its pieces.
    browser.find_element(By.ID, "mode-postnet").click()
    zips = [f"{10000 + 37 * index:05d}" for index in range(31)]
    browser.execute_script("document.getElementById('batch').value = arguments[0];",
                           "\n".join(zips))
    batch_checks.run_batch(browser)
    batch_checks.print_batch(browser, layout, "Resident\n{zip}")
    per_sheet = len(pieces_printed(browser)[0])
    zips = zips[:per_sheet + 1]
    browser.execute_script("document.getElementById('batch').value = arguments[0];",
                           "\n".join(zips))
    batch_checks.run_batch(browser)
    batch_checks.print_batch(browser, layout, "Resident\n{zip}")
    sheets = pieces_printed(browser)
    if len(sheets) != 2 or len(sheets[1]) != 1:
        page.fail(f"{layout}: {[len(sheet) for sheet in sheets]} pieces a sheet for "
                  f"{len(zips)} rows")
    folder = pathlib.Path(work) / layout
    folder.mkdir()
    images, sizes, _ = batch_checks.printed_pages(browser, folder)
    width, height = browser.execute_script(
        "const s = document.querySelector('#sheets .sheet');"
        "return [parseFloat(s.style.width), parseFloat(s.style.height)];")
    if sizes != [(round(width * 72), round(height * 72))] * len(sheets):
        page.fail(f"{layout}: pages of {sizes} points, not {width} by {height} inches")
    for number, (image, pieces) in enumerate(zip(images, sheets)):
        path = folder / f"scan-{number + 1}.png"
        image.save(path, dpi=(DPI, DPI))
        done = subprocess.run([options.linux, "--scan", str(path)],
                              stdout=subprocess.PIPE, check=False)
        codes = scan_check.parse(done.stdout.decode("cp437"))
        where = f"{layout} sheet {number + 1}"
        if done.returncode != 0 or len(codes) != len(pieces):
            page.fail(f"{where}: {len(codes)} codes read for {len(pieces)} pieces, "
                      f"status {done.returncode}")
        for code in codes:
            if code["kind"] is None:
                page.fail(f"{where}: {code['why']}")
                continue
            left, right = code["x"], code["x"] + code_length(code["measured"])
            inside = [piece for piece in pieces
                      if piece["left"] <= left <= piece["left"] + piece["width"] and
                      piece["top"] <= code["y"] <= piece["top"] + piece["height"]]
            if len(inside) != 1:
                page.fail(f"{where}: a code at {left}, {code['y']} is in no piece")
                continue
            piece = inside[0]
            if left - piece["left"] < CLEAR - 0.01 or \
                    piece["left"] + piece["width"] - right < CLEAR - 0.01:
                page.fail(f"{where}: the code of row {piece['row']} has "
                          f"{left - piece['left']:.3f} and "
                          f"{piece['left'] + piece['width'] - right:.3f} in clear in its "
                          "piece")
            if code["data"] != zips[piece["row"] - 1]:
                page.fail(f"{where}: row {piece['row']}'s code reads {code['data']}")
            if scan_check.verdict(code["measured"]) != []:
                page.fail(f"{where}: row {piece['row']}: "
                          f"{scan_check.verdict(code['measured'])}")
    print(f"{layout}: {len(sheets)} sheets of {per_sheet}, every code read in its piece")


def check_layouts(browser, options, page):
    import batch_checks
    browser.get(page.page_url(options))
    batch_checks.stub_downloads(browser)
    layouts = browser.execute_script(
        "return [...document.getElementById('print-layout').options].map(o => o.value);")
    with tempfile.TemporaryDirectory() as work:
        for layout in layouts:
            check_printed_layout(browser, options, page, work, layout)

        # The code in the barcode clear zone of each envelope that takes it: its first bar 3-1/2
        # to 4-1/4 inches from the right edge, its bars inside the bottom 5/8 inch, and no other
        # ink in the zone.
        browser.execute_script("document.getElementById('print-code-place').value = 'clear-zone';"
                               "document.getElementById('batch').value = '12345\\n12346';")
        batch_checks.run_batch(browser)
        for layout in [name for name in layouts if name.startswith("envelope-")]:
            batch_checks.print_batch(browser, layout, "Resident\n{zip}")
            in_zone = browser.execute_script(
                "return document.querySelectorAll('#sheets .piece-code.in-clear-zone').length;")
            if layout == "envelope-9x12":
                if in_zone != 0:
                    page.fail("a flat takes its code in the clear zone")
                continue
            folder = pathlib.Path(work) / f"{layout}-zone"
            folder.mkdir()
            images, _, _ = batch_checks.printed_pages(browser, folder)
            piece = pieces_printed(browser)[0][0]
            path = folder / "scan.png"
            images[0].save(path, dpi=(DPI, DPI))
            done = subprocess.run([options.linux, "--scan", str(path)], stdout=subprocess.PIPE,
                                  check=False)
            codes = scan_check.parse(done.stdout.decode("cp437"))
            if len(codes) != 1 or codes[0]["data"] != "12345" or done.returncode != 0:
                page.fail(f"{layout} with the code in the clear zone: {codes}")
                continue
            code = codes[0]
            from_right = piece["width"] - code["x"]
            full = scan_check.ranges(code["measured"])["tall bars"][1]
            if not 3.5 <= from_right <= 4.25 or code["y"] < piece["height"] - 0.625 or \
                    code["y"] + full > piece["height"]:
                page.fail(f"{layout}: the code's first bar is {from_right:.2f} in from the right "
                          f"edge, its top {piece['height'] - code['y']:.2f} in up")
            zone = images[0].crop((round((piece["width"] - 4.75) * DPI),
                                   round((piece["height"] - 0.625) * DPI),
                                   round(piece["width"] * DPI), round(piece["height"] * DPI)))
            left = round((code["x"] - (piece["width"] - 4.75) - 0.02) * DPI)
            right = left + round((code_length(code["measured"]) + 0.04) * DPI)
            ink = [x for x in range(zone.size[0]) if not left <= x < right
                   for y in range(0, zone.size[1], 4) if zone.getpixel((x, y)) < 128]
            if ink:
                page.fail(f"{layout}: ink in the clear zone besides the code, at {len(ink)} points")
        browser.execute_script("document.getElementById('print-code-place').value = 'address';")

        # The Intelligent Mail barcode on 5160 labels has no room: refused, then printed without
        # it where the user agrees.
        batch_checks.fill_imb(browser, "00", "270", "123456")
        browser.execute_script(
            "document.getElementById('imb-batch-start').value = '000000500';"
            "document.getElementById('batch').value = '01234\\n02134';")
        batch_checks.run_batch(browser)
        browser.execute_script(
            "document.getElementById('print-layout').value = 'avery-5160';"
            "document.getElementById('address-lines').value = '{zip}';"
            "window.printed = 0; document.getElementById('print-batch').click();")
        page.WebDriverWait(browser, 30).until(
            lambda b: b.find_element(By.ID, "print-batch-note").text.startswith("Not printed"))
        note = browser.find_element(By.ID, "print-batch-note").text
        if not note.startswith("Not printed: 2 pieces have no room for their bar code") or \
                browser.execute_script("return window.printed;") != 0:
            page.fail(f"IMb on 5160 labels: {note!r}")
        browser.find_element(By.ID, "print-without-code").click()
        note = batch_checks.print_batch(browser, "avery-5160", "{zip}")
        if note != ("2 labels on 1 sheet; 2 pieces go without a bar code: no room for it with "
                    "its clear space.") or \
                any(piece["coded"] for piece in pieces_printed(browser)[0]):
            page.fail(f"IMb on 5160 labels, printed without: {note!r}")


def scanned_codes(options, image, path):
    image.save(path, dpi=(DPI, DPI))
    done = subprocess.run([options.linux, "--scan", str(path)], stdout=subprocess.PIPE,
                          check=False)
    return scan_check.parse(done.stdout.decode("cp437"))


def check_offsets_alignment_preview(browser, options, page):
    import batch_checks
    browser.get(page.page_url(options))
    batch_checks.stub_downloads(browser)
    zips = [f"{20000 + 41 * index:05d}" for index in range(21)]
    browser.execute_script("document.getElementById('batch').value = arguments[0];",
                           "\n".join(zips))
    batch_checks.run_batch(browser)
    with tempfile.TemporaryDirectory() as work:
        # A nudge of +1/8 inch right and down moves every code by 1/8 inch (to 1/100).
        places = {}
        for nudge in ("0", "0.125"):
            browser.execute_script(
                "document.getElementById('print-layout').value = 'avery-5161';"
                "document.getElementById('print-layout').dispatchEvent(new Event('change'));"
                "for (const id of ['print-offset-x', 'print-offset-y']) {"
                " const field = document.getElementById(id); field.value = arguments[0];"
                " field.dispatchEvent(new Event('change')); }", nudge)
            batch_checks.print_batch(browser, "avery-5161", "{zip}")
            folder = pathlib.Path(work) / f"nudge-{nudge}"
            folder.mkdir()
            images, _, _ = batch_checks.printed_pages(browser, folder)
            places[nudge] = {code["data"]: (code["x"], code["y"])
                             for code in scanned_codes(options, images[0], folder / "scan.png")}
        moved = [(zip_code, round(places["0.125"][zip_code][0] - x, 3),
                  round(places["0.125"][zip_code][1] - y, 3))
                 for zip_code, (x, y) in places["0"].items() if zip_code in places["0.125"]]
        if len(moved) != 20 or any(abs(dx - 0.125) > 0.01 or abs(dy - 0.125) > 0.01
                                   for _, dx, dy in moved):
            page.fail(f"a nudge of 1/8 inch moves the codes by {moved}")
        # Kept for the layout, after a reload; another layout keeps its own.
        browser.get(page.page_url(options))
        batch_checks.stub_downloads(browser)
        browser.execute_script("document.getElementById('batch').value = arguments[0];",
                               "\n".join(zips))
        batch_checks.run_batch(browser)
        browser.execute_script(
            "const select = document.getElementById('print-layout'); select.value = 'avery-5161';"
            "select.dispatchEvent(new Event('change'));")
        kept = browser.find_element(By.ID, "print-offset-x").get_attribute("value")
        browser.execute_script(
            "const select = document.getElementById('print-layout'); select.value = 'avery-5160';"
            "select.dispatchEvent(new Event('change'));")
        other = browser.find_element(By.ID, "print-offset-x").get_attribute("value")
        if (kept, other) != ("0.125", "0"):
            page.fail(f"the nudge kept for 5161 is {kept!r}, for 5160 {other!r}")
        # A nudge past half an inch is refused beside its field, and nothing prints.
        browser.execute_script(
            "const field = document.getElementById('print-offset-x'); field.value = '0.6';"
            "field.dispatchEvent(new Event('change')); window.printed = 0;"
            "document.getElementById('print-batch-note').textContent = '';"
            "document.getElementById('print-alignment').click();")
        reason = browser.find_element(By.ID, "print-offset-x-reason").text
        if not reason.startswith("A nudge is a number of inches") or \
                browser.execute_script("return window.printed;") != 0:
            page.fail(f"a nudge of 0.6: {reason!r}")

        # The alignment page: one sheet, each piece's outline where the layout puts it.
        browser.execute_script(
            "const select = document.getElementById('print-layout'); select.value = 'avery-5161';"
            "select.dispatchEvent(new Event('change'));"
            "for (const id of ['print-offset-x', 'print-offset-y']) {"
            " const field = document.getElementById(id); field.value = '0';"
            " field.dispatchEvent(new Event('change')); }"
            "window.printed = 0; document.getElementById('print-alignment').click();")
        folder = pathlib.Path(work) / "alignment"
        folder.mkdir()
        images, sizes, _ = batch_checks.printed_pages(browser, folder)
        if sizes != [(612, 792)]:
            page.fail(f"the alignment page is {sizes} points")
        image = images[0]
        for column in range(2):
            for row in range(10):
                left = 5 / 32 + column * (4 + 3 / 16)
                top = 0.5 + row
                edges = [(left, top + 0.5), (left + 4, top + 0.5), (left + 2, top),
                         (left + 2, top + 1)]
                for x, y in edges:
                    near = [image.getpixel((round(x * DPI) + dx, round(y * DPI) + dy))
                            for dx in range(-3, 4) for dy in range(-3, 4)]
                    if min(near) > 128:
                        page.fail(f"the alignment page has no outline at {x:.3f}, {y:.3f} in")
                        break

        # The preview: the sheets as they print, one at a time, from the same layout.
        browser.execute_script("document.getElementById('print-preview-show').click();")
        page.WebDriverWait(browser, 20).until(
            lambda b: b.find_element(By.ID, "print-preview-status").text == "Sheet 1 of 2")
        shown = browser.execute_script(
            "return [...document.querySelectorAll('#print-preview-sheet .piece-code')]"
            ".map((code) => code.dataset.row);")
        printed = browser.execute_script(
            "return [...document.querySelector('#sheets .sheet').querySelectorAll('.piece-code')]"
            ".map((code) => code.dataset.row);")
        if shown != printed or len(shown) != 20:
            page.fail(f"the preview shows the rows {shown}, the print {printed}")
        browser.find_element(By.ID, "print-preview-next").click()
        if browser.find_element(By.ID, "print-preview-status").text != "Sheet 2 of 2":
            page.fail("Next sheet does not show sheet 2")
        # A setting changed: shown again, from the new layout.
        browser.execute_script(
            "const select = document.getElementById('print-layout'); select.value = 'avery-5160';"
            "select.dispatchEvent(new Event('change'));")
        page.WebDriverWait(browser, 20).until(
            lambda b: b.find_element(By.ID, "print-preview-status").text == "Sheet 1 of 1")
        # A line too long for a 5160 label even at 8 pt is marked in the preview as cut.
        browser.execute_script(
            "const lines = document.getElementById('address-lines');"
            "lines.value = 'W'.repeat(60) + '\\n{zip}';"
            "lines.dispatchEvent(new Event('change'));")
        page.WebDriverWait(browser, 20).until(lambda b: b.execute_script(
            "return document.querySelectorAll('#print-preview-sheet .cut').length;") == 21)


CUSTOM = {"page-width": "8.5", "page-height": "11", "across": "3", "down": "4",
          "piece-width": "2.5", "piece-height": "2", "left": "0.25", "top": "0.75", "gap": "0.25",
          "gap-down": "0.5", "address-left": "0.2", "address-top": "0.1", "most-lines": "5"}


def fill_custom(browser, values):
    browser.execute_script(
        "document.getElementById('layout-custom').open = true;"
        "for (const [name, value] of Object.entries(arguments[0])) {"
        " document.getElementById('layout-custom-' + name).value = value; }"
        "document.getElementById('layout-custom-status').textContent = '';"
        "document.getElementById('layout-custom-use').click();", values)
    return browser.find_element(By.ID, "layout-custom-status").text


def check_custom(browser, options, page):
    import batch_checks
    browser.get(page.page_url(options))
    batch_checks.stub_downloads(browser)
    with tempfile.TemporaryDirectory() as work:
        # Refused with the reason beside its field: pieces past the page, no room for a code.
        for changed, field, reason in [
            ({"across": "4"}, "across", "The pieces reach 11.000 inches across, past the page's"),
            ({"piece-width": "1.5"}, "piece-width", "No room for a code: a piece needs 1.775"),
            ({"gap": "x"}, "gap", "A number of inches from 0 to 20"),
        ]:
            said = fill_custom(browser, {**CUSTOM, **changed})
            beside = browser.find_element(By.ID, f"layout-custom-{field}-reason").text
            if said != "Not used: mend the fields marked." or not beside.startswith(reason):
                page.fail(f"{changed}: {said!r}, beside {field}: {beside!r}")
        # Used: chosen, and printed and read back as every layout is, its rows 1/2 inch apart.
        said = fill_custom(browser, CUSTOM)
        if browser.find_element(By.ID, "print-layout").get_attribute("value") != "custom":
            page.fail(f"the own layout is not chosen: {said!r}")
        check_printed_layout(browser, options, page, work, "custom")
        tops = sorted({piece["top"] for piece in pieces_printed(browser)[0]})
        if tops != [0.75, 3.25, 5.75, 8.25]:
            page.fail(f"the own layout's rows stand at {tops}")
        # Saved to a file, and loaded from it in a browser that has none kept.
        browser.find_element(By.ID, "layout-save").click()
        saved = batch_checks.handed_over(browser)
        path = pathlib.Path(work) / "torvelin-layout.json"
        path.write_bytes(saved)
        # Kept in this browser: a reload offers it again.
        browser.get(page.page_url(options))
        offered = browser.execute_script(
            "return [...document.getElementById('print-layout').options].map(o => o.value);")
        if "custom" not in offered or \
                browser.find_element(By.ID, "layout-custom-gap-down").get_attribute("value") != "0.5":
            page.fail("the own layout is not kept in the browser")
        browser.execute_script("localStorage.clear();")
        browser.get(page.page_url(options))
        browser.execute_script("document.getElementById('layout-custom').open = true;")
        batch_checks.send_file(browser, "layout-load", path)
        page.WebDriverWait(browser, 10).until(
            lambda b: b.find_element(By.ID, "layout-custom-status").text)
        offered = browser.execute_script(
            "return [...document.getElementById('print-layout').options].map(o => o.value);")
        values = {name: browser.find_element(By.ID, f"layout-custom-{name}").get_attribute("value")
                  for name in CUSTOM}
        if "custom" not in offered or {name: float(value) for name, value in values.items()} != \
                {name: float(value) for name, value in CUSTOM.items()}:
            page.fail(f"the layout file loads as {values}, offered {offered}")




# Each word of the preview's sheet (or of the sheet that arguments[0] selects): its text,
# whether it is a code's, and its box in inches from the sheet's top left corner, scaled back to
# the sheet's true size.
PREVIEW_WORDS = """
const copy = document.querySelector(arguments[0] || '#print-preview-sheet .sheet');
const sheet = copy.getBoundingClientRect();
const scale = sheet.width / (parseFloat(copy.style.width) * 96);
const inches = (pixels) => pixels / scale / 96;
const words = [];
const range = document.createRange();
const walker = document.createTreeWalker(copy, NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
  const code = node.parentElement.closest('.piece-code') !== null;
  for (const found of node.data.matchAll(/\\S+/g)) {
    range.setStart(node, found.index);
    range.setEnd(node, found.index + found[0].length);
    const box = range.getBoundingClientRect();
    words.push({ text: found[0], code, left: inches(box.left - sheet.left),
      top: inches(box.top - sheet.top), right: inches(box.right - sheet.left),
      bottom: inches(box.bottom - sheet.top) });
  }
}
return { scale, words };
"""


def pdf_words(path, number):
    """Each word that poppler finds on page `number` of the PDF at `path`: its text and its box
    in inches from the page's top left corner."""
    import html
    done = subprocess.run(["pdftotext", "-bbox", "-f", str(number), "-l", str(number), str(path),
                           "-"], stdout=subprocess.PIPE, text=True, check=True).stdout
    return [{"text": html.unescape(text), **{edge: float(value) / 72 for edge, value in
                                             zip(("left", "top", "right", "bottom"), box)}}
            for *box, text in re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" '
                                         r'xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', done)]


# How far a box in the preview, scaled back, may stand from its box in the print: 1/100 inch.
AGREE = 0.01
PREVIEW_LINES = "Resident {zip}\n{zip} Lakeshore Boulevard North\nCity, ST {zip}"
PREVIEW_FROM = "Sender Name\n1 Return Way\nTown, ST 12345"


def preview_disagrees(shown, printed, against="the print"):
    """Where the preview's words (scaled back) stand apart from the print's: each preview word
    paired with the nearest printed word of the same text, one to one; a word with no partner
    or more than AGREE from it on any edge is named."""
    edges = ("left", "top", "right", "bottom")
    left = list(printed)
    faults = []
    for word in shown:
        same = [other for other in left if other["text"] == word["text"]]
        if not same:
            faults.append(f"{word['text']!r} at {word['left']:.3f}, {word['top']:.3f} in is not "
                          f"in {against}")
            continue
        nearest = min(same, key=lambda other: max(abs(other[edge] - word[edge]) for edge in edges))
        left.remove(nearest)
        apart = max(abs(nearest[edge] - word[edge]) for edge in edges)
        if apart > AGREE:
            faults.append(f"{'the code' if word['code'] else 'the word'} {word['text']!r} stands "
                          f"at {word['left']:.3f}, {word['top']:.3f} to {word['right']:.3f}, "
                          f"{word['bottom']:.3f} in in the preview and at {nearest['left']:.3f}, "
                          f"{nearest['top']:.3f} to {nearest['right']:.3f}, "
                          f"{nearest['bottom']:.3f} in in {against}")
    faults += [f"{word['text']!r} stands at {word['left']:.3f}, {word['top']:.3f} in in {against}, "
               "not in the preview" for word in left]
    return faults


def check_preview_agrees(browser, options, page):
    """The preview is the print's own sheet, scaled: on every layout (and on every envelope with
    its code in the barcode clear zone), each word of every line and each code of each sheet
    stands in the preview, scaled back to true size, where the PDF that Chromium prints has it
    (poppler's box of the word), to 1/100 inch."""
    import batch_checks
    # A window narrower than every sheet, so that each preview is scaled down.
    browser.set_window_size(480, 900)
    browser.get(page.page_url(options))
    batch_checks.stub_downloads(browser)
    fill_custom(browser, CUSTOM)
    layouts = browser.execute_script(
        "return [...document.getElementById('print-layout').options].map(o => o.value);")
    browser.find_element(By.ID, "mode-postnet").click()
    zips = [f"{10000 + 37 * index:05d}" for index in range(31)]
    runs = [(layout, "address") for layout in layouts] + \
        [(layout, "clear-zone") for layout in layouts if layout.startswith("envelope-")]
    with tempfile.TemporaryDirectory() as work:
        for layout, place in runs:
            # One more piece than a sheet holds: two sheets, each compared.
            browser.execute_script(
                "document.getElementById('print-code-place').value = arguments[0];"
                "document.getElementById('batch').value = arguments[1];", place, "\n".join(zips))
            batch_checks.run_batch(browser)
            batch_checks.print_batch(browser, layout, PREVIEW_LINES, PREVIEW_FROM)
            per_sheet = len(pieces_printed(browser)[0])
            browser.execute_script("document.getElementById('batch').value = arguments[0];",
                                   "\n".join(zips[:per_sheet + 1]))
            batch_checks.run_batch(browser)
            batch_checks.print_batch(browser, layout, PREVIEW_LINES, PREVIEW_FROM)
            folder = pathlib.Path(work) / f"{layout}-{place}"
            folder.mkdir()
            batch_checks.printed_pages(browser, folder)
            browser.execute_script("document.getElementById('print-preview-show').click();")
            for number in (1, 2):
                page.WebDriverWait(browser, 20).until(lambda b, number=number: b.find_element(
                    By.ID, "print-preview-status").text == f"Sheet {number} of 2")
                shown = browser.execute_script(PREVIEW_WORDS)
                printed = pdf_words(folder / "sheets.pdf", number)
                where = f"{layout} ({place}), sheet {number} previewed at {shown['scale']:.2f}"
                if shown["scale"] >= 1 or not any(word["code"] for word in shown["words"]):
                    page.fail(f"{where}: no code in the preview, or not scaled down")
                for fault in preview_disagrees(shown["words"], printed):
                    page.fail(f"{where}: {fault}")
                browser.find_element(By.ID, "print-preview-next").click()
            print(f"{layout} ({place}): {len(shown['words'])} words on its second sheet, each "
                  "where it prints")
        browser.execute_script("document.getElementById('print-code-place').value = 'address';")



# Letter-size mail, postcards included (DMM 201.1.1), and where on it the Postal Service's
# machines read (DMM 202.2.1, the Quick Service Guide's figure): the OCR read area, 1/2 inch from
# the left and right edges, from 5/8 inch to 2-3/4 inches above the bottom edge; the barcode
# clear zone, 4-3/4 inches from the right edge and 5/8 inch from the bottom; a code there with
# its leftmost bar 3-1/2 to 4-1/4 inches from the right edge. Address characters at least 0.080
# inch high (8 pt). In inches.
LETTER_MOST = (11.5, 6.125)
READ_SIDE, READ_BOTTOM, READ_TOP = 0.5, 0.625, 2.75
ZONE_WIDTH, ZONE_HEIGHT = 4.75, 0.625
FIRST_BAR = (3.5, 4.25)
SMALLEST_CHARACTER = 0.080
# The most lines, capitals and digits (whose ink is their height), one of them too long for
# any piece even at 8 pt, so that it prints at the smallest size, cut; and a return address.
READ_LINES = ("MR JOHN RESIDENT {zip}\nACME MAIL ROOM\n1234 LAKESHORE BLVD\n" +
              " ".join(["HHHHHHHH"] * 30) + "\nANYTOWN ST {zip}")
READ_FROM = "SENDER NAME\n1 RETURN WAY\nSUITE 2\nFLOOR 3\nTOWN ST 12345"


def ink_box(image, left, top, right, bottom):
    """The box of the ink (darker than mid-gray) in the image between those edges, in inches
    from the image's top left corner; None where there is none."""
    crop = image.crop((round(left * DPI), round(top * DPI), round(right * DPI),
                       round(bottom * DPI))).point(lambda gray: 255 if gray < 128 else 0)
    found = crop.getbbox()
    if found is None:
        return None
    return (left + found[0] / DPI, top + found[1] / DPI, left + found[2] / DPI,
            top + found[3] / DPI)


def check_read_area(browser, options, page):
    """On every letter-size layout, printed to PDF and rasterised: the delivery address's ink
    (its code and its most lines) wholly inside the OCR read area; no address or return-address
    ink in the barcode clear zone, with the code in the address block or in the zone, where the
    code's leftmost bar stands 3-1/2 to 4-1/4 inches from the right edge; and on every layout,
    each capital and digit of the address at least 0.080 inch high, the line cut at 8 pt
    included. A layout of the user's own whose address stands outside the area is refused, and
    printed only when ticked as mail that is not machinable."""
    import batch_checks
    browser.get(page.page_url(options))
    batch_checks.stub_downloads(browser)
    browser.find_element(By.ID, "mode-postnet").click()
    browser.execute_script("document.getElementById('batch').value = '12345';")
    batch_checks.run_batch(browser)
    layouts = browser.execute_script(
        "return [...document.getElementById('print-layout').options].map(o => o.value);")
    letter = 0
    with tempfile.TemporaryDirectory() as work:
        for layout in layouts:
            for place, sender in (("address", ""), ("address", READ_FROM),
                                  ("clear-zone", READ_FROM)):
                browser.execute_script(
                    "document.getElementById('print-code-place').value = arguments[0];", place)
                # A label holds 4 lines at the least.
                batch_checks.print_batch(browser, layout, "{zip}")
                lines = READ_LINES if "label" not in browser.execute_script(
                    "return document.querySelector('#sheets .piece').className;") else \
                    READ_LINES.replace("ACME MAIL ROOM\n", "")
                browser.execute_script(
                    "document.getElementById('print-batch-note').textContent = '';"
                    "document.getElementById('address-lines').value = arguments[0];"
                    "const from = document.getElementById('return-address');"
                    "from.value = arguments[1]; from.dispatchEvent(new Event('change'));"
                    "window.printed = 0; document.getElementById('print-batch').click();",
                    lines, sender)
                page.WebDriverWait(browser, 30).until(lambda b: b.execute_script(
                    "return window.printed;") == 1 or b.find_element(
                        By.ID, "print-batch-note").text.startswith("Not printed"))
                if browser.execute_script("return window.printed;") != 1:
                    page.fail(f"{layout} ({place}): "
                              f"{browser.find_element(By.ID, 'print-batch-note').text}")
                    continue
                piece = pieces_printed(browser)[0][0]
                kind, in_zone = browser.execute_script(
                    "return [document.querySelector('#sheets .piece').classList[1],"
                    " document.querySelectorAll('#sheets .in-clear-zone').length];")
                is_letter = kind != "label" and piece["width"] <= LETTER_MOST[0] and \
                    piece["height"] <= LETTER_MOST[1]
                if place == "clear-zone" and (not is_letter or in_zone == 0):
                    continue
                folder = pathlib.Path(work) / f"{layout}-{place}-{len(sender)}"
                folder.mkdir()
                images, _, _ = batch_checks.printed_pages(browser, folder)
                image = images[0]
                left, top = piece["left"], piece["top"]
                width, height = piece["width"], piece["height"]
                where = f"{layout} ({place}{', return address' if sender else ''})"
                if place == "address" and sender == "":
                    # Each capital and digit at least 0.080 inch high, measured in its word's box.
                    words = [word for word in pdf_words(folder / "sheets.pdf", 1)
                             if re.fullmatch(r"[A-IK-PR-Z0-9]+", word["text"])]
                    heights = [ink_box(image, word["left"], word["top"] - 0.01, word["right"],
                                       word["bottom"] + 0.01) for word in words]
                    heights = [box[3] - box[1] for box in heights if box is not None]
                    if len(heights) != len(words) or "HHHHHHHH" not in \
                            {word["text"] for word in words} or \
                            min(heights) < SMALLEST_CHARACTER - 1e-9:
                        page.fail(f"{where}: characters {min(heights, default=0):.4f} in high at "
                                  f"the least, of {len(words)} words")
                    print(f"{layout}: the address's capitals at least {min(heights):.4f} in high")
                if not is_letter:
                    continue
                letter += 1
                if place == "address" and sender == "":
                    ink = ink_box(image, left, top, left + width, top + height)
                    if ink is None or ink[0] - left < READ_SIDE or \
                            left + width - ink[2] < READ_SIDE or \
                            top + height - ink[3] < READ_BOTTOM or \
                            top + height - ink[1] > READ_TOP:
                        page.fail(f"{where}: the address's ink stands at {ink} in, outside "
                                  "the read area")
                    else:
                        print(f"{where}: the address from {ink[0] - left:.3f} in from the left to "
                              f"{left + width - ink[2]:.3f} from the right, "
                              f"{top + height - ink[3]:.3f} to {top + height - ink[1]:.3f} in up")
                    continue
                zone = (left + width - ZONE_WIDTH, top + height - ZONE_HEIGHT, left + width,
                        top + height)
                if place == "address":
                    if ink_box(image, *zone) is not None:
                        page.fail(f"{where}: ink in the barcode clear zone at "
                                  f"{ink_box(image, *zone)}")
                    continue
                codes = scanned_codes(options, image, folder / "scan.png")
                if len(codes) != 1 or codes[0]["data"] != "12345":
                    page.fail(f"{where}: {codes}")
                    continue
                first = codes[0]["x"]
                last = first + code_length(codes[0]["measured"])
                if not FIRST_BAR[0] <= left + width - first <= FIRST_BAR[1]:
                    page.fail(f"{where}: the code's leftmost bar {left + width - first:.3f} in "
                              "from the right edge")
                for edges in ((zone[0], zone[1], first - 0.02, zone[3]),
                              (last + 0.02, zone[1], zone[2], zone[3])):
                    if edges[2] > edges[0] and ink_box(image, *edges) is not None:
                        page.fail(f"{where}: ink in the clear zone beside the code at "
                                  f"{ink_box(image, *edges)}")
        if letter == 0:
            page.fail("no letter-size layout")

        # The user's own layout: one envelope a page, its address at the top left, outside the
        # area; refused, then printed when ticked as not machinable. Its address moved inside the
        # area prints as any other.
        own = {"page-width": "9.5", "page-height": "4.125", "across": "1", "down": "1",
               "piece-width": "9.5", "piece-height": "4.125", "left": "0", "top": "0",
               "gap": "0", "gap-down": "0", "address-left": "0.2", "address-top": "0.06",
               "most-lines": "5"}
        fill_custom(browser, own)
        browser.execute_script(
            "document.getElementById('print-code-place').value = 'address';"
            "document.getElementById('print-layout').value = 'custom';"
            "document.getElementById('address-lines').value = arguments[0];"
            "window.printed = 0; document.getElementById('print-batch').click();", READ_LINES)
        page.WebDriverWait(browser, 30).until(
            lambda b: b.find_element(By.ID, "print-batch-note").text.startswith("Not printed"))
        note = browser.find_element(By.ID, "print-batch-note").text
        if not note.startswith("Not printed: 1 piece has its address outside the read area on "
                               "Your own layout") or \
                browser.execute_script("return window.printed;") != 0:
            page.fail(f"an own layout with its address outside the read area: {note!r}")
        browser.find_element(By.ID, "print-not-machinable").click()
        note = batch_checks.print_batch(browser, "custom", READ_LINES)
        if not note.endswith("1 piece has its address outside the read area: not machinable "
                             "mail."):
            page.fail(f"printed as not machinable: {note!r}")
        browser.find_element(By.ID, "print-not-machinable").click()
        fill_custom(browser, {**own, "address-left": "3.6", "address-top": "1.7"})
        note = batch_checks.print_batch(browser, "custom", READ_LINES)
        if "read area" in note or note.startswith("Not printed"):
            page.fail(f"an own layout with its address inside the read area: {note!r}")


def check_typed_lengths(browser, options, page):
    """Sizes and nudges as people type them (web/lengths.js holds the forms, tests/web/
    lengths_test.mjs their table): the own layout's fields show back what they read, refuse what
    is no number, and a layout file's numbers given as texts are read or refused with the field
    named; the nudge says the step it took."""
    import batch_checks
    browser.get(page.page_url(options))
    batch_checks.stub_downloads(browser)
    typed = {**CUSTOM, "page-width": "8-1/2", "piece-width": "63.5 mm", "gap": "1/4",
             "left": "0.25 in", "top": "3/4", "piece-height": "2 1/8"}
    said = fill_custom(browser, typed)
    shown = {name: browser.find_element(By.ID, f"layout-custom-{name}").get_attribute("value")
             for name in typed}
    if said != "Your own layout (2.5 by 2.125 inches, 12 a 8.5 by 11 inch page) is chosen for the "\
            "print." or shown != {**CUSTOM, "page-width": "8.5", "piece-width": "2.5",
                                  "gap": "0.25", "left": "0.25", "top": "0.75",
                                  "piece-height": "2.125"}:
        page.fail(f"typed {typed}: {said!r}, the fields show {shown}")
    for name, text, reason in [("across", "0x2", "A whole number from 1 to 50."),
                               ("gap", "0x2", "A number of inches from 0 to 20"),
                               ("gap", "1e-1", "A number of inches from 0 to 20"),
                               ("piece-width", "4-5/4", "A number of inches from 0 to 20")]:
        said = fill_custom(browser, {**CUSTOM, name: text})
        beside = browser.find_element(By.ID, f"layout-custom-{name}-reason").text
        value = browser.find_element(By.ID, f"layout-custom-{name}").get_attribute("value")
        if said != "Not used: mend the fields marked." or not beside.startswith(reason) or \
                value != text:
            page.fail(f"{name} {text!r}: {said!r}, beside it {beside!r}, it shows {value!r}")

    # A layout file whose numbers are texts: read where they give a number, refused with the
    # field and the form named where one does not.
    names = {"page-width": "pageWidth", "page-height": "pageHeight", "across": "across",
             "down": "down", "piece-width": "pieceWidth", "piece-height": "pieceHeight",
             "left": "left", "top": "top", "gap": "gap", "gap-down": "gapDown",
             "address-left": "addressLeft", "address-top": "addressTop",
             "most-lines": "mostLines"}
    saved = {names[name]: value for name, value in CUSTOM.items()}
    with tempfile.TemporaryDirectory() as work:
        for changed, status, field, shows in [
            ({"gap": "1/4"}, "Your own layout (2.5 by 2 inches, 12 a 8.5 by 11 inch page) is "
             "loaded; choose it in \"Print on\".", "gap", "0.25"),
            ({"pageWidth": "8,5"}, "Not loaded: its pageWidth is \"8,5\", not inches, such as "
             "8.5 or \"8-1/2\".",
             "page-width", "8,5"),
            ({"across": "3.0"}, "Not loaded: its across is \"3.0\", not a whole number.",
             "across", "3.0"),
        ]:
            path = pathlib.Path(work) / "torvelin-layout.json"
            path.write_text(json.dumps({"torvelinLayout": 1, **saved, **changed}),
                            encoding="utf-8")
            browser.execute_script(
                "document.getElementById('layout-custom-status').textContent = '';")
            batch_checks.send_file(browser, "layout-load", path)
            page.WebDriverWait(browser, 10).until(
                lambda b: b.find_element(By.ID, "layout-custom-status").text)
            said = browser.find_element(By.ID, "layout-custom-status").text
            value = browser.find_element(By.ID, f"layout-custom-{field}").get_attribute("value")
            if said != status or value != shows:
                page.fail(f"a layout file with {changed}: {said!r}, {field} shows {value!r}")

    # The nudge: what it read, and the step it took where the text lies between steps.
    for text, said in [("1/16", "Read as 0.0625 inch."),
                       ("-1/16", "Read as -0.0625 inch."),
                       ("0.1", "0.1 is between steps of 1/32 inch: it moves 0.09375 inch."),
                       ("0.01", "0.01 is between steps of 1/32 inch: it moves nothing."),
                       ("2 mm", "2 mm is between steps of 1/32 inch: it moves 0.09375 inch."),
                       ("0.125", ""),
                       ("0x2", "A nudge is a number of inches from -0.5 to 0.5")]:
        browser.execute_script(
            "const field = document.getElementById('print-offset-x'); field.value = arguments[0];"
            "field.dispatchEvent(new Event('change'));", text)
        beside = browser.find_element(By.ID, "print-offset-x-reason").text
        invalid = browser.find_element(By.ID, "print-offset-x").get_attribute("aria-invalid")
        if not (beside == said or (said.startswith("A nudge") and beside.startswith(said))) or \
                invalid != ("true" if text == "0x2" else "false"):
            page.fail(f"a nudge of {text!r}: {beside!r}, aria-invalid {invalid}")

CHECKS = {"print_layouts": check_layouts, "print_custom": check_custom,
          "print_preview": check_offsets_alignment_preview,
          "print_preview_agrees": check_preview_agrees,
          "print_read_area": check_read_area, "print_lengths": check_typed_lengths}
