#!/usr/bin/env python3
"""Opens the built web page in headless Chromium and checks what it shows.

usage: page_check.py CHECK --page torvelin.html --linux TORVELIN --tails command_tails.txt
                     --golden DIR --chromium CHROMIUM --chromedriver CHROMEDRIVER

CHECK is one of: command_tails, typed_and_enter, shared_link, narrow_window, no_requests,
phone_widths, reasons, print, batch, address, order, layout, accessibility, imb, imb_fields,
links, downloads, print_empty; or bench, a report of the batch's speed that no test gates.
The page's screen must be, byte for byte, the Linux program's redirected output with each
code page 437 byte shown as its Unicode character and CR LF as a new line.
"""
import argparse
import base64
import json
import os
import pathlib
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "font"))
import bar_reader  # noqa: E402

failures = []


def fail(message):
    print("FAIL:", message)
    failures.append(message)


def as_page_text(redirected):
    """The redirected bytes as the page shows them."""
    return redirected.decode("cp437").replace("\r\n", "\n")


def linux_screen(linux, tail):
    """The Linux program's output for a command tail: the text after the program name, less
    the blank that separates the two, as its one word."""
    if isinstance(tail, str):
        tail = tail.encode("latin-1")
    words = [tail[1:] if tail.startswith(b" ") else tail] if tail else []
    run = subprocess.run([linux.encode()] + words, stdout=subprocess.PIPE, check=True)
    return as_page_text(run.stdout)


def command_tails(tails_file):
    """The command tails that every cross check runs, as bytes: one a line between single
    quotes, written as printf escapes."""
    reader = pathlib.Path(__file__).resolve().parent.parent / "tails.sh"
    escaped = subprocess.run(["bash", "-c", 'source "$0"; read_tails "$1"', str(reader),
                              tails_file], stdout=subprocess.PIPE, text=True, check=True).stdout
    return [subprocess.run(["printf", "%b", line], stdout=subprocess.PIPE, check=True).stdout
            for line in escaped.split("\n")[:-1]]


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_driver(chromedriver):
    """Starts chromedriver on a loopback port and waits until it answers."""
    port = free_port()
    driver = subprocess.Popen([chromedriver, f"--port={port}"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return driver, f"http://127.0.0.1:{port}"
        except OSError:
            if driver.poll() is not None:
                break
            time.sleep(0.1)
    driver.kill()
    sys.exit(f"chromedriver did not start on port {port}")


def start_chromium(chromium, prefix=(), preferences=None):
    """Starts headless Chromium with its DevTools on a loopback port of its choosing, and
    returns the process and the port: under the command `prefix` (libfaketime preloaded), in a session of
    its own then, and with the profile's `preferences`."""
    profile = tempfile.mkdtemp(prefix="torvelin-chromium-")
    if preferences is not None:
        (pathlib.Path(profile) / "Default").mkdir()
        (pathlib.Path(profile) / "Default" / "Preferences").write_text(json.dumps(preferences))
    command = [*prefix, chromium, "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--window-size=1280,900", "--user-data-dir=" + profile,
               "--remote-debugging-port=0"]
    # Chromium will not start as root without it; a user's browser keeps its sandbox.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        command.append("--no-sandbox")
    browser = subprocess.Popen(command + ["about:blank"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=bool(prefix))
    browser.profile = profile  # removed once the browser has ended
    active_port = pathlib.Path(profile) / "DevToolsActivePort"
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and browser.poll() is None:
        if active_port.exists() and active_port.read_text().strip():
            return browser, int(active_port.read_text().split()[0])
        time.sleep(0.1)
    browser.kill()
    sys.exit("Chromium did not start")


def attach(address, debugger_port):
    """Drives the running Chromium through chromedriver at `address`."""
    chrome = webdriver.ChromeOptions()
    chrome.debugger_address = f"127.0.0.1:{debugger_port}"
    chrome.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    browser = webdriver.Remote(command_executor=address, options=chrome)
    # Chromium's own DevTools commands, through chromedriver: printing, widths, dark mode.
    browser.command_executor._commands["executeCdpCommand"] = (
        "POST", "/session/$sessionId/goog/cdp/execute")
    return browser


def page_url(options, query=""):
    return pathlib.Path(options.page).resolve().as_uri() + query


def clear_screen(browser):
    browser.execute_script(
        "const s = document.getElementById('screen');"
        "s.textContent = ''; delete s.dataset.columns;")


def wait_for_screen(browser):
    """Waits until a run has written the screen, and returns its text."""
    WebDriverWait(browser, 10).until(lambda b: b.execute_script(
        "return document.getElementById('screen').dataset.columns !== undefined;"))
    return browser.execute_script("return document.getElementById('screen').textContent;")


def screen_after(browser, action):
    """Runs `action` on a cleared screen and returns what the run wrote there."""
    clear_screen(browser)
    action()
    return wait_for_screen(browser)


def run_tail(browser, tail_text):
    """Puts the text in the field exactly as given, presses the button, returns the screen."""
    return screen_after(browser, lambda: browser.execute_script(
        "document.getElementById('zip').value = arguments[0];"
        "document.getElementById('show').click();", tail_text))


def columns(browser):
    return int(browser.execute_script(
        "return document.getElementById('screen').dataset.columns;"))


def check_command_tails(browser, options):
    browser.get(page_url(options))
    tails = [t for t in command_tails(options.tails) if b"\r" not in t and b"\0" not in t]
    for tail in tails:
        # Bytes above 127 are typed as the characters of the same number; the page counts
        # each as one character, as the Linux program counts the byte.
        shown = run_tail(browser, tail.decode("latin-1"))
        expected = linux_screen(options.linux, tail)
        if columns(browser) != 80:
            fail(f"tail {tail!r}: {columns(browser)} columns in a 1,280-pixel window")
        if shown != expected:
            fail(f"tail {tail!r}: the screen differs\n--- page\n{shown}\n--- program\n{expected}")
    print(f"{len(tails)} command tails compared")


def check_typed_and_enter(browser, options):
    browser.get(page_url(options))
    field = browser.find_element(By.ID, "zip")
    field.send_keys("  12345-6789 00")
    shown = screen_after(browser, lambda: field.send_keys(Keys.ENTER))
    expected = linux_screen(options.linux, "12345-6789 00")
    if shown != expected:
        fail(f"typed and Enter: the screen differs\n{shown}")
    font = browser.find_element(By.ID, "font-string").text
    if font != "s123456789005s":
        fail(f"font string {font!r}")
    if not browser.find_element(By.ID, "copy").is_enabled():
        fail("the copy button is disabled after a result")
    # Each run replaces the screen; the usage screen disables the copy button.
    field.clear()
    field.send_keys("?")
    shown = screen_after(browser, lambda: browser.find_element(By.ID, "show").click())
    if shown != linux_screen(options.linux, "?"):
        fail(f"usage screen differs\n{shown}")
    if browser.find_element(By.ID, "copy").is_enabled():
        fail("the copy button is enabled after the usage screen")
    if browser.find_element(By.ID, "font-string").text != "":
        fail("a font string is shown after the usage screen")
    # One short announcement, not the whole screen, is read aloud.
    if browser.find_element(By.ID, "status").get_attribute("role") != "status":
        fail("the status line is not role=status")
    if browser.find_elements(By.CSS_SELECTOR, "#screen[aria-live], #screen [aria-live]"):
        fail("the screen is a live region")
    label = browser.find_elements(By.CSS_SELECTOR, "label[for=zip]")
    if not label:
        fail("the field has no label")


def check_shared_link(browser, options):
    browser.get(page_url(options, "?zip=12345-6789"))
    shown = wait_for_screen(browser)
    if shown != linux_screen(options.linux, "12345-6789"):
        fail(f"?zip=12345-6789: the screen differs\n{shown}")
    if browser.find_element(By.ID, "zip").get_attribute("value") != "12345-6789":
        fail("?zip= does not fill the field")
    if browser.find_element(By.ID, "font-string").text != "s1234567895s":
        fail("?zip= shows no font string")


def check_narrow_window(browser, options):
    # Narrow the window until exactly 40 columns fit, then compare with the 40-column screens.
    browser.get(page_url(options))
    width = 420
    for _ in range(12):
        browser.set_window_size(width, 900)
        run_tail(browser, "12345")
        got = columns(browser)
        if got == 40:
            break
        width += (40 - got) * 6 if abs(40 - got) > 1 else (40 - got) * 2
    if columns(browser) != 40:
        fail(f"no window width gave 40 columns (last {columns(browser)})")
        return
    for tail, name in (("12345", "result_12345_40.out"),
                       ("12345-6789", "result_12345-6789_40.out"),
                       ("12345-6789 00", "result_12345-6789_00_40.out"),
                       ("97410", "hidden_note_97410_40.out")):
        shown = run_tail(browser, tail)
        expected = as_page_text((pathlib.Path(options.golden) / name).read_bytes())
        if shown != expected:
            fail(f"{tail} at 40 columns differs\n{shown}")
    if browser.find_element(By.ID, "font-string").text != "s974109s":
        fail("the font string at 40 columns is not whole")
    print(f"40 columns at a window {width} pixels wide")


def check_no_requests(browser, options):
    page = page_url(options, "?zip=97410")
    browser.get(page)
    wait_for_screen(browser)
    run_tail(browser, "12345-6789 00")
    checked = 0
    for entry in browser.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] != "Network.requestWillBeSent":
            continue
        params = message["params"]
        url = params["request"]["url"]
        # Requests of the page's own document; the browser's internal pages are not ours. The
        # fonts are data: URLs inside the page.
        ours = params.get("documentURL", "").split("?")[0] == page.split("?")[0]
        if url.startswith("data:font/woff2;base64,") or url.startswith("blob:"):
            pass
        elif (ours and url.split("?")[0] != page.split("?")[0]) or url.startswith(("http:", "https:", "ws:", "wss:")):
            fail(f"the page asked for {url[:80]}")
        checked += 1
    for entry in browser.get_log("browser"):
        if entry["level"] in ("SEVERE", "WARNING"):
            fail(f"the console logged: {entry['message']}")
    print(f"{checked} requests seen in all, none but the page itself")
    policy = browser.execute_script(
        "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content;")
    if not policy.startswith("default-src 'none';"):
        fail(f"Content-Security-Policy is {policy!r}")
    for directive in ("base-uri 'none'", "form-action 'none'", "font-src data:"):
        if directive not in policy:
            fail(f"Content-Security-Policy lacks {directive}")
    # The batch's worker is made from the page's own script, as a blob: and nothing wider.
    if [d for d in policy.split(";") if d.strip().startswith("worker-src")] != [" worker-src blob:"]:
        fail(f"Content-Security-Policy's worker-src is not blob: alone: {policy!r}")
    if "unsafe-inline" in policy or "*" in policy:
        fail(f"Content-Security-Policy is wider than the page: {policy!r}")


def cdp(browser, command, params=None):
    """A DevTools command, through chromedriver."""
    return browser.execute("executeCdpCommand", {"cmd": command, "params": params or {}})["value"]


def set_width(browser, width, height=900):
    """Lays the page out for a window `width` CSS pixels wide, as a phone's would be."""
    cdp(browser, "Emulation.setDeviceMetricsOverride",
        {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})


def show_text(browser, text):
    """Types the text as given and submits the form; returns the screen."""
    return screen_after(browser, lambda: browser.execute_script(
        "document.getElementById('zip').value = arguments[0];"
        "document.getElementById('form').requestSubmit();", text))


def status(browser):
    return browser.find_element(By.ID, "status").text


def stub_clipboard(browser):
    browser.execute_script(
        "window.copiedText = null;"
        "navigator.clipboard.writeText = (text) => { window.copiedText = text;"
        " return Promise.resolve(); };")


# How many character columns fit across the screen's box, at most 80, measured as a console
# would: the width of 80 zeros in the screen's font against the box's inner width.
COLUMNS_OF_SCREEN = """
const screen = document.getElementById('screen');
const probe = document.createElement('span');
probe.textContent = '0'.repeat(80);
probe.style.position = 'absolute';
probe.style.visibility = 'hidden';
probe.style.whiteSpace = 'pre';
screen.appendChild(probe);
const columnWidth = probe.getBoundingClientRect().width / 80;
probe.remove();
const style = getComputedStyle(screen);
const inner = document.getElementById('screen-box').clientWidth - parseFloat(style.paddingLeft)
    - parseFloat(style.paddingRight);
return Math.max(1, Math.min(80, Math.floor((inner + 0.01) / columnWidth)));
"""


def width_for_columns(browser, wanted):
    """The window width at which the screen has exactly `wanted` columns."""
    for width in range(200, 1000, 2):
        set_width(browser, width)
        columns = browser.execute_script(COLUMNS_OF_SCREEN)
        if columns == wanted:
            return width
    return None


def check_phone_widths(browser, options):
    browser.get(page_url(options))
    for columns, zips in ((38, ("12345", "12345-6789", "12345-6789 00")),
                          (32, ("12345", "12345-6789", "12345-6789 00"))):
        width = width_for_columns(browser, columns)
        if width is None:
            fail(f"no width gives {columns} columns")
            continue
        for zip_code in zips:
            screen_text = show_text(browser, zip_code)
            expected = linux_screen(options.linux, zip_code)
            string = browser.find_element(By.ID, "font-string").text
            want = font_string_of(expected)
            if string != want:
                fail(f"{zip_code} at {columns} columns: font string {string!r}, not {want!r}")
            if int(browser.execute_script("return document.getElementById('screen').dataset.columns;")) != columns:
                fail(f"{zip_code}: the screen was not laid out at {columns} columns")
            if "".join(screen_text.split()) != "".join(expected.split()):
                fail(f"{zip_code} at {columns} columns: the screen holds other text")
            stub_clipboard(browser)
            browser.find_element(By.ID, "copy").click()
            WebDriverWait(browser, 5).until(lambda b: status(b) == "Copied")
            if browser.execute_script("return window.copiedText;") != want:
                fail(f"{zip_code} at {columns} columns: Copy copied "
                     f"{browser.execute_script('return window.copiedText;')!r}")
        print(f"{columns} columns at {width} pixels: every font string whole and copied")
    # The screen is laid out again when the window changes, without another Show.
    set_width(browser, 1280)
    WebDriverWait(browser, 5).until(
        lambda b: b.execute_script("return document.getElementById('screen').dataset.columns;") == "80")
    if wait_for_screen(browser) != linux_screen(options.linux, "12345-6789 00"):
        fail("after widening, the screen is not the 80-column one")


def font_string_of(screen_text):
    """The font string in the program's result line, read the way a person reads it."""
    words = screen_text.split()
    return words[words.index("set") + 1] if "set" in words else ""


# Refused texts and the reason the page must give, in the words a person reads.
REASONS = (
    ("12345\u20136789", "Character 6 must be a hyphen (-); this one is an en dash (\u2013)."),
    ("12345 ", "12345 has a blank after it."),
    ("12345\t", "12345 has a tab after it."),
    ("12345-6789\u00a000", "Character 11 must be a blank; this one is a no-break space."),
    ("1234\uff15", "Character 5 must be a digit; this one is a fullwidth digit (\uff15), "
     "not the digit 5."),
    ("ABCDE", "Character 1 must be a digit; this one is the letter A."),
    ("abcde", "Character 1 must be a digit; this one is the letter a."),
    ("1234", "4 digits: a ZIP code that lost its leading zero? Try 01234."),
    ("123456789", "9 digits: a ZIP+4 is written 12345-6789."),
    ("12345\u00a0", "12345 has a no-break space after it."),
    ("12345\ufeff", "12345 has a byte-order mark after it."),
    ("\ufeff12345", "12345 has a byte-order mark before it."),
    ("12345  ", "12345 has 2 blanks after it."),
    ("123456", "6 characters: a ZIP code has 5 (12345), 10 (12345-6789) or 13 (12345-6789 00)."),
    ("1234-56789", "The first hyphen must be character 6; character 5 is one already."),
    ("", "No ZIP code."),
    ("?", "? asks for the usage screen."),
)


def check_reasons(browser, options):
    browser.get(page_url(options))
    usage = linux_screen(options.linux, "?")
    for text, reason in REASONS:
        shown = show_text(browser, text)
        if status(browser) != reason:
            fail(f"{text!r}: the status says {status(browser)!r}, not {reason!r}")
        if shown != usage:
            fail(f"{text!r}: the screen is not the usage screen")
        if browser.find_element(By.ID, "barcode").is_displayed():
            fail(f"{text!r}: a bar code is shown after the usage screen")
    print(f"{len(REASONS)} refused texts, each with its reason")


def check_print(browser, options):
    browser.get(page_url(options, "?zip=12345-6789"))
    wait_for_screen(browser)
    with tempfile.TemporaryDirectory() as work:
        image, text, pages = printed_image(browser, work)
        if pages != 1:
            fail(f"the print has {pages} pages, not one")
        # The bar code (as the font string's characters) and its two small lines, nothing else.
        if text != ["s1234567895s", "ZIP", "code", "12345-6789", "Font", "string",
                    "s1234567895s"]:
            fail(f"the print holds more than the code and its two lines: {text}")
        dpi = 600
        bars = bar_reader.find_bars(code_band(image))
        problems = bar_reader.measure(bars, dpi)
        try:
            digits = bar_reader.decode(bars, dpi)
            if digits != "1234567895":
                problems.append(f"the bars read {digits}")
        except ValueError as error:
            problems.append(str(error))
        for problem in problems[:10]:
            fail(f"printed bar code: {problem}")
        print(f"printed: one page, {len(bars)} bars at 600 dpi, within every postal range")


def code_band(image):
    """The rows of the page that hold the bar code: the first band of rows with ink, which the
    tall bars span whole, above the two small lines."""
    grey = image.convert("L")
    width, height = grey.size
    ink = grey.point(lambda value: 1 if value < bar_reader.DARK else 0).tobytes()
    rows = [ink[y * width:(y + 1) * width].find(1) >= 0 for y in range(height)]
    top = rows.index(True)
    bottom = top
    while bottom < height and rows[bottom]:
        bottom += 1
    return grey.crop((0, top, width, bottom))


BATCH_INPUT = '12345\n"12345-6789"\n\n  12345-6789 00\t\n1234\nab,cd\n12345\u20136789\n97410\n'
BATCH_CSV = ('zip,font_string,problem\r\n'
             '12345,s123455s,\r\n'
             '12345-6789,s1234567895s,\r\n'
             ',,no ZIP code\r\n'
             '12345-6789 00,s123456789005s,\r\n'
             '1234,,4 digits: a ZIP code that lost its leading zero? Try 01234\r\n'
             '"ab,cd",,character 1 must be a digit; this one is the letter a\r\n'
             '12345\u20136789,,character 6 must be a hyphen (-); this one is an en dash (\u2013)\r\n'
             '97410,s974109s,\r\n')

# The Intelligent Mail barcode: B-3200 Appendix C's four examples, as a person fills the fields,
# and the letters they must give.
TRACKING_FIELDS = ("01", "234", "567094", "987654321")
IMB_EXAMPLES = (
    ("", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"),
    ("01234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"),
    ("01234-5678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"),
    ("01234-5678 91", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"),
)
IMB_IDS = ("imb-barcode-id", "imb-service-type", "imb-mailer-id", "imb-serial", "imb-routing")


def show_imb(browser, values):
    """Fills the IMb fields with `values` and presses its Show; returns the screen."""
    return screen_after(browser, lambda: browser.execute_script(
        "document.getElementById('mode-imb').click();"
        "arguments[0].forEach((id, i) => { document.getElementById(id).value = arguments[1][i]; });"
        "document.getElementById('imb-form').requestSubmit();", list(IMB_IDS), list(values)))


def printed_image(browser, work):
    """The page printed to PDF by Chromium, once its fonts are in use, and rasterised at 600 dpi:
    (the first page as an image, the words pdftotext reads, the number of pages)."""
    from PIL import Image
    browser.execute_async_script("document.fonts.ready.then(arguments[0]);")
    pdf = base64.b64decode(cdp(browser, "Page.printToPDF", {"printBackground": False})["data"])
    path = pathlib.Path(work) / "page.pdf"
    path.write_bytes(pdf)
    info = subprocess.run(["pdfinfo", str(path)], stdout=subprocess.PIPE, text=True,
                          check=True).stdout
    pages = [int(line.split()[-1]) for line in info.splitlines() if line.startswith("Pages:")]
    text = subprocess.run(["pdftotext", "-layout", str(path), "-"], stdout=subprocess.PIPE,
                          text=True, check=True).stdout.split()
    subprocess.run(["pdftoppm", "-r", "600", "-gray", "-png", "-singlefile", str(path),
                    str(pathlib.Path(work) / "page")], check=True)
    return Image.open(pathlib.Path(work) / "page.png"), text, pages[0]


def check_imb(browser, options):
    import imb_reader
    browser.get(page_url(options))
    for routing, letters in IMB_EXAMPLES:
        shown = show_imb(browser, TRACKING_FIELDS + (routing,))
        data = "".join(TRACKING_FIELDS) + (" " + routing if routing else "")
        if shown != linux_screen(options.linux, " --imb " + data):
            fail(f"routing {routing!r}: the screen is not the Linux program's")
        string = browser.find_element(By.ID, "font-string").text
        if string != letters:
            fail(f"routing {routing!r}: the string is {string!r}, not the published {letters!r}")
        digits = "".join(c for c in routing if c.isdigit())
        want = "".join(TRACKING_FIELDS) + ("-" + digits if digits else "")
        if f"imb={want}" not in browser.current_url:
            fail(f"routing {routing!r}: the address is {browser.current_url}")
        family = browser.execute_script(
            "return getComputedStyle(document.getElementById('barcode')).fontFamily;")
        if family != '"Torvelin IMb"':
            fail(f"routing {routing!r}: the code is drawn in {family}")
        with tempfile.TemporaryDirectory() as work:
            image, text, _ = printed_image(browser, work)
            bars = bar_reader.find_bars(code_band(image))
            problems = imb_reader.measure(bars, 600)
            try:
                if imb_reader.decode(bars) != letters:
                    problems.append(f"the print reads {imb_reader.decode(bars)}")
            except ValueError as error:
                problems.append(str(error))
            for problem in problems[:10]:
                fail(f"routing {routing!r}, printed: {problem}")
            if text[0] != letters:
                fail(f"routing {routing!r}: the print's text is {text}")
    print(f"{len(IMB_EXAMPLES)} published examples: letters, screen, address and a print read back")
    # An address of --imb data fills the fields from the program's own reading of it.
    browser.get(page_url(options, "?imb=01234567094987654321-01234567891"))
    wait_for_screen(browser)
    values = [browser.find_element(By.ID, id).get_attribute("value") for id in IMB_IDS]
    if values != list(TRACKING_FIELDS) + ["01234-5678 91"]:
        fail(f"the address filled the fields with {values}")
    if browser.find_element(By.ID, "font-string").text != IMB_EXAMPLES[3][1]:
        fail("the address's data did not give its letters")


# Fields that the core refuses, and the reason the page shows beside each.
FIELD_REASONS = (
    ("imb-barcode-id", "05", "The barcode identifier's second digit must be 0 to 4; this one is 5."),
    ("imb-service-type", "27", "The service type identifier has 3 digits; this one has 2."),
    ("imb-mailer-id", "912345", "A mailer ID that starts with 9 has 9 digits; this one has 6."),
    ("imb-serial", "12345", "The serial number has 9 digits with a 6-digit mailer ID; this one has 5."),
    ("imb-routing", "1234", "The routing code must be empty or a ZIP code: 4 digits: a ZIP code "
     "that lost its leading zero? Try 01234."),
)


def check_imb_fields(browser, options):
    browser.get(page_url(options))
    for field, value, reason in FIELD_REASONS:
        values = dict(zip(IMB_IDS, TRACKING_FIELDS + ("",)))
        values[field] = value
        if field == "imb-mailer-id":
            # A mailer ID that starts with 9 leaves 6 digits to the serial number.
            values["imb-serial"] = "987654"
        browser.execute_script(
            "document.getElementById('mode-imb').click();"
            "arguments[0].forEach((id, i) => { document.getElementById(id).value = arguments[1][i]; });"
            "document.getElementById('imb-form').requestSubmit();",
            list(IMB_IDS), [values[id] for id in IMB_IDS])
        WebDriverWait(browser, 5).until(
            lambda b: b.find_element(By.ID, f"{field}-reason").text != "")
        shown = browser.find_element(By.ID, f"{field}-reason").text
        if shown != reason:
            fail(f"{field} {value!r}: the reason is {shown!r}, not {reason!r}")
        others = [id for id in IMB_IDS if id != field and browser.find_element(
            By.ID, f"{id}-reason").text]
        if others:
            fail(f"{field} {value!r}: a reason beside {others} too")
        if browser.find_element(By.ID, field).get_attribute("aria-invalid") != "true":
            fail(f"{field} {value!r}: not marked invalid")
        if browser.find_element(By.ID, "barcode").is_displayed():
            fail(f"{field} {value!r}: a bar code is shown")
    print(f"{len(FIELD_REASONS)} refused fields, each with the core's reason beside it")


# Links, and what the field, the screen and the address must then hold: (query, the text the
# page runs, or None where it refuses the address).
LINKS = (
    ("?zip=12345-6789", "12345-6789"),
    ("?zip=12345%0D-6789", None),
    ("?zip=12345%0A-6789", None),
    ("?zip=123%0D45", None),
    ("?zip=12345%00-6789", None),
    ("?zip=%2012345", " 12345"),
    ("?imb=01234567094987654321%0D99", None),
)


def check_links(browser, options):
    for query, runs in LINKS:
        browser.get(page_url(options, query))
        if runs is None:
            WebDriverWait(browser, 5).until(lambda b: status(b) != "")
            if "line break or a NUL" not in status(browser):
                fail(f"{query}: the status says {status(browser)!r}")
            if browser.find_element(By.ID, "barcode").is_displayed():
                fail(f"{query}: a bar code is shown for an address the field cannot hold")
            continue
        shown = wait_for_screen(browser)
        field = browser.find_element(By.ID, "zip").get_attribute("value")
        if field != runs or shown != linux_screen(options.linux, " " + runs):
            fail(f"{query}: field {field!r}, screen for {font_string_of(shown)!r}")
        from urllib.parse import parse_qs, urlparse
        address = parse_qs(urlparse(browser.current_url).query).get("zip", [""])[0]
        if address != runs:
            fail(f"{query}: the address holds {address!r}, the field {runs!r}")
    print(f"{len(LINKS)} links: the field, the screen and the address agree, or the page says why")


def check_downloads(browser, options):
    import io
    import zipfile
    browser.get(page_url(options))
    links = browser.execute_script(
        "return Array.from(document.querySelectorAll('#font-downloads a[download]'),"
        " (a) => [a.download, a.href]);")
    built = pathlib.Path(options.page).resolve().parent
    names = sorted(name for name, _ in links)
    if names != ["TorvelinIMb.zip", "TorvelinPOSTNET.zip"]:
        fail(f"the downloads are {names}")
    for name, href in links:
        archive = zipfile.ZipFile(io.BytesIO(base64.b64decode(href.split(",", 1)[1])))
        stem = name.removesuffix(".zip")
        expected = sorted(f"{stem}{ending}.ttf" for ending in ("", "-Bold", "-Italic", "-BoldItalic"))
        if sorted(archive.namelist()) != expected:
            fail(f"{name} holds {archive.namelist()}")
        for member in archive.namelist():
            if archive.read(member) != (built / member).read_bytes():
                fail(f"{name}: {member} is not the built font")
    outside = browser.execute_script(
        "return Array.from(document.querySelectorAll('[href], [src]'), (e) => e.getAttribute('href')"
        " || e.getAttribute('src')).filter((a) => /^(https?|ftp):/i.test(a));")
    # The embedded parser's licence and its header name their web sites, in comments only.
    text = re.sub(r"/\* d3-dsv, as Debian ships it:.*?\*/", "",
                  pathlib.Path(options.page).read_text(), flags=re.S)
    text = re.sub(r"^// https://d3js\.org/\S* v[0-9.]+ Copyright [^\n]*$", "", text, flags=re.M)
    if outside or "http:" in text or "https:" in text:
        fail(f"the page links outside itself: {outside}")
    print(f"{len(links)} downloads, each the built fonts byte for byte; no link leaves the page")


def check_print_empty(browser, options):
    browser.get(page_url(options))
    WebDriverWait(browser, 5).until(lambda b: b.find_element(By.ID, "example").text)
    if browser.find_element(By.ID, "print").is_enabled():
        fail("Print is enabled with no result")
    with tempfile.TemporaryDirectory() as work:
        _, text, _ = printed_image(browser, work)
    if " ".join(text) != "Nothing to print yet: show a bar code first.":
        fail(f"a print with no result holds {text}")
    print("no result: Print disabled, and a print says there is nothing to print yet")



def check_batch(browser, options):
    browser.get(page_url(options))
    browser.execute_script(
        "window.csvBlob = null; URL.createObjectURL = (blob) => { window.csvBlob = blob;"
        " return 'blob:stub'; };"
        "document.getElementById('batch').value = arguments[0];"
        "document.getElementById('batch-run').click();", BATCH_INPUT)
    WebDriverWait(browser, 10).until(lambda b: b.find_element(By.ID, "batch-count").text)
    count = browser.find_element(By.ID, "batch-count").text
    if not count.startswith("8 lines, 4 refused"):
        fail(f"batch count {count!r}")
    rows = browser.execute_script(
        "return Array.from(document.querySelectorAll('#batch-table tbody tr'),"
        " (row) => Array.from(row.cells, (cell) => cell.textContent));")
    # Each line numbered, then the CSV file's cells.
    expected_rows = [[str(number), *cells] for number, cells in enumerate(csv_rows(BATCH_CSV)[1:], 1)]
    if rows != expected_rows:
        fail(f"batch table:\n{rows}\ninstead of:\n{expected_rows}")
    browser.find_element(By.ID, "batch-csv").click()
    csv_bytes = bytes(browser.execute_async_script(
        "const done = arguments[0]; window.csvBlob.arrayBuffer().then("
        "(buffer) => done(Array.from(new Uint8Array(buffer))));"))
    if csv_bytes != BATCH_CSV.encode("utf-8"):
        fail(f"the CSV differs:\n{csv_bytes!r}\ninstead of:\n{BATCH_CSV.encode('utf-8')!r}")
    stub_clipboard(browser)
    browser.find_element(By.ID, "batch-copy").click()
    WebDriverWait(browser, 5).until(lambda b: status(b) == "Copied")
    copied = browser.execute_script("return window.copiedText;")
    if copied != "s123455s\ns1234567895s\n\ns123456789005s\n\n\n\ns974109s":
        fail(f"the copied column is {copied!r}")
    # A pasted cell that a spreadsheet would run as a formula is written so that it does not.
    browser.execute_script(
        "window.csvBlob = null;"
        "document.getElementById('batch').value = arguments[0];"
        "document.getElementById('batch-run').click();", "=1+1\n@SUM(1)\n+12345\n12345\n")
    WebDriverWait(browser, 10).until(
        lambda b: b.find_element(By.ID, "batch-count").text.startswith("4 lines"))
    browser.find_element(By.ID, "batch-csv").click()
    guarded = browser.execute_async_script(
        "const done = arguments[0]; window.csvBlob.text().then(done);")
    rows = csv_rows(guarded)
    if [row[0] for row in rows[1:]] != ["'=1+1", "'@SUM(1)", "'+12345", "12345"]:
        fail(f"the CSV's pasted cells are {[row[0] for row in rows[1:]]}")
    print("batch: table, CSV bytes and copied column as expected; no pasted cell is a formula")


def csv_rows(text):
    import csv
    import io
    return list(csv.reader(io.StringIO(text, newline="")))


def check_address(browser, options):
    browser.get(page_url(options))
    show_text(browser, "12345-6789")
    if "?zip=12345-6789" not in browser.current_url:
        fail(f"after Show the address is {browser.current_url}")
    show_text(browser, "97410")
    browser.get("about:blank")
    browser.back()
    WebDriverWait(browser, 10).until(
        lambda b: b.execute_script("return document.getElementById('zip') !== null;"))
    shown = wait_for_screen(browser)
    field = browser.find_element(By.ID, "zip").get_attribute("value")
    address = browser.current_url
    if field != "97410" or "zip=97410" not in address or shown != linux_screen(options.linux,
                                                                                "97410"):
        fail(f"after Back: field {field!r}, address {address}, screen for "
             f"{font_string_of(shown)!r}")
    else:
        print("after Back the field, the screen and the address agree")


def check_order(browser, options):
    browser.get(page_url(options))
    show_text(browser, "12345")
    clear_screen(browser)
    browser.execute_script(
        "const field = document.getElementById('zip');"
        "const form = document.getElementById('form');"
        "field.value = '12345-6789 00'; form.requestSubmit();"
        "field.value = '97410'; form.requestSubmit();")
    shown = wait_for_screen(browser)
    time.sleep(0.3)
    shown = browser.execute_script("return document.getElementById('screen').textContent;")
    if shown != linux_screen(options.linux, "97410"):
        fail("two quick Shows did not end on the last")
    if status(browser) != "97410: font string s974109s":
        fail(f"after two quick Shows the status is {status(browser)!r}")


def check_layout(browser, options):
    browser.get(page_url(options))
    # 640 pixels is a 1,280-pixel window at 200 % zoom.
    for width, mode in ((320, "postnet"), (320, "imb"), (375, "postnet"), (414, "imb"),
                        (640, "postnet"), (640, "imb"), (768, "postnet"), (1280, "imb"),
                        (1280, "postnet"), (1920, "postnet")):
        set_width(browser, width)
        if mode == "imb":
            show_imb(browser, TRACKING_FIELDS + ("01234-5678 91",))
        else:
            browser.find_element(By.ID, "mode-postnet").click()
            show_text(browser, "12345-6789 00")
        # The screen is the program's, at the columns that fit its box: never wrapped inside.
        # (At fewer columns the program's fit rule ends some lines early: the same text.)
        lines = browser.execute_script("return document.getElementById('screen').textContent;")
        tail = (" --imb " + "".join(TRACKING_FIELDS) + " 01234-5678 91" if mode == "imb"
                else " 12345-6789 00")
        if "".join(lines.split()) != "".join(linux_screen(options.linux, tail).split()):
            fail(f"at {width} pixels the screen is not the program's")
        wrapped = browser.execute_script(
            "const s = document.getElementById('screen');"
            "return getComputedStyle(s).whiteSpace;")
        if wrapped != "pre":
            fail(f"at {width} pixels the screen's lines wrap ({wrapped})")
        browser.execute_script(
            "document.getElementById('imb-batch-start').value = '000000001';"
            "document.getElementById('batch-count').textContent = '';"
            "document.getElementById('batch').value = '12345\\n1234';"
            "document.getElementById('batch-run').click();")
        WebDriverWait(browser, 10).until(lambda b: b.find_element(By.ID, "batch-count").text)
        # A row's problem fits the table's box: scrolled to, it is read whole.
        cramped = browser.execute_script(
            "const box = document.querySelector('.table-box').clientWidth;"
            "return Array.from(document.querySelectorAll('#batch-table td.problem'),"
            " (cell) => cell.getBoundingClientRect().width).filter((w) => w > box);")
        if cramped:
            fail(f"at {width} pixels ({mode}) a problem is wider than the table's box: {cramped}")
        overflow = browser.execute_script(
            "return document.documentElement.scrollWidth - document.documentElement.clientWidth;")
        if overflow > 0:
            fail(f"at {width} pixels the page overflows by {overflow} pixels")
        small = browser.execute_script(
            "return Array.from(document.querySelectorAll('button, input, textarea'))"
            ".filter((e) => e.offsetParent !== null)"
            ".map((e) => [e.id, e.getBoundingClientRect().width, e.getBoundingClientRect().height])"
            ".filter(([id, w, h]) => w < 44 || h < 44);")
        if small:
            fail(f"at {width} pixels, smaller than 44 x 44: {small}")
    # Sizes in rem: a larger root font size makes the controls larger.
    set_width(browser, 1280)
    before = browser.execute_script("return document.getElementById('show').offsetHeight;")
    browser.execute_script("document.documentElement.style.fontSize = '32px';")
    after = browser.execute_script("return document.getElementById('show').offsetHeight;")
    if after <= before:
        fail("the buttons do not follow the reader's font size")
    # The bar code is set at 12 pt, in the embedded font, and never wraps.
    style = browser.execute_script(
        "const s = getComputedStyle(document.getElementById('barcode'));"
        "return [s.fontSize, s.fontFamily, s.whiteSpace];")
    if style != ["16px", '"Torvelin POSTNET"', "nowrap"]:
        fail(f"the bar code's style is {style}")
    if not browser.execute_script("return document.fonts.check('12pt \"Torvelin POSTNET\"');"):
        fail("the page has no Torvelin POSTNET font")
    label = browser.find_element(By.ID, "barcode").get_attribute("aria-label")
    if label != "POSTNET bar code for 12345-6789 00":
        fail(f"the bar code's accessible name is {label!r}")
    print("320 to 1,920 pixels: nothing overflows, every control 44 x 44 or more")


def axe_violations(browser, axe_source):
    browser.execute_script(axe_source)
    return browser.execute_async_script(
        "const done = arguments[0];"
        "axe.run(document).then((r) => done(r.violations.map((v) => v.id + ': ' +"
        " v.nodes.map((n) => n.target.join(' ')).join(', '))));")


def choose_address_file(browser):
    """Chooses a small address file, so that the file's settings show."""
    import batch_checks
    folder = tempfile.mkdtemp(prefix="torvelin-file-")
    path = pathlib.Path(folder) / "addresses.csv"
    path.write_bytes(batch_checks.WINDOWS_FILE)
    try:
        batch_checks.choose_file(browser, path)
    finally:
        shutil.rmtree(folder)


def check_accessibility(browser, options):
    axe_source = (pathlib.Path(__file__).resolve().parent / "node_modules" / "axe-core" /
                  "axe.min.js").read_text()
    wide_batch = "\\n".join(["12345", "1234", "x" * 200, "12345-6789 00\\t  "] * 3)
    states = {
        "empty": lambda: browser.get(page_url(options)),
        "result": lambda: show_text(browser, "12345-6789"),
        "imb_result": lambda: show_imb(browser, TRACKING_FIELDS + ("01234-5678 91",)),
        "imb_refused": lambda: browser.execute_script(
            "document.getElementById('imb-barcode-id').value = '05';"
            "document.getElementById('imb-form').requestSubmit();"),
        "usage": lambda: (browser.find_element(By.ID, "mode-postnet").click(),
                          show_text(browser, "1234")),
        "batch": lambda: browser.execute_script(
            "document.getElementById('batch').value = '12345\\n1234\\n';"
            "document.getElementById('batch-run').click();"),
        "wide_table": lambda: browser.execute_script(
            f"document.getElementById('batch').value = '{wide_batch}';"
            "document.getElementById('batch-run').click();"),
        "imb_batch": lambda: (show_imb(browser, TRACKING_FIELDS + ("",)), browser.execute_script(
            "document.getElementById('imb-batch-start').value = '000000001';"
            "document.getElementById('batch').value = '01234\\n1234\\n';"
            "document.getElementById('batch-run').click();")),
        "address_file": lambda: choose_address_file(browser),
        "phone": lambda: (browser.find_element(By.ID, "mode-postnet").click(),
                          set_width(browser, 320), show_text(browser, "12345-6789 00")),
        "dark": lambda: (cdp(browser, "Emulation.setEmulatedMedia",
                             {"features": [{"name": "prefers-color-scheme", "value": "dark"}]}),
                         show_text(browser, "12345-6789")),
    }
    for name, reach in states.items():
        reach()
        time.sleep(0.2)
        for violation in axe_violations(browser, axe_source):
            fail(f"{name}: {violation}")
        first = browser.execute_script(
            "return document.querySelector('[role=status]').id;")
        if first != "status":
            fail(f"{name}: the first status element is #{first}, not #status")
    set_width(browser, 1280)
    dark = browser.execute_script("return getComputedStyle(document.body).backgroundColor;")
    if dark in ("rgb(255, 255, 255)", "rgba(0, 0, 0, 0)"):
        fail(f"dark mode leaves the background {dark}")
    print(f"axe-core: {len(states)} states checked")


def check_bench(browser, options):
    """Reports how long 100,000 lines take, from the click to the count and the CSV ready,
    beside one single run of the page; then a file of 1,000,000 rows. A report: it gates
    nothing."""
    browser.get(page_url(options))
    show_text(browser, "12345")
    # One Show, from the submit to the status line that says what it found.
    single = browser.execute_async_script(
        "const done = arguments[0]; const status = document.getElementById('status');"
        "document.getElementById('zip').value = '12345-6789 00';"
        "new MutationObserver((changes, observer) => { observer.disconnect();"
        " done(performance.now() - start); })"
        ".observe(status, { childList: true, characterData: true, subtree: true });"
        "const start = performance.now(); document.getElementById('form').requestSubmit();")
    lines = "\n".join(("12345", "12345-6789", "12345-6789 00", "1234") * 25000)
    browser.set_script_timeout(300)
    # The pasted text is laid out in its box first (two frames), as a paste is before its Run:
    # the box's own layout of 100,000 lines is the browser's, not the batch's.
    elapsed = browser.execute_async_script(
        "const done = arguments[1];"
        "document.getElementById('batch').value = arguments[0];"
        "const count = document.getElementById('batch-count'); count.textContent = '';"
        "requestAnimationFrame(() => requestAnimationFrame(() => { setTimeout(() => {"
        "const start = performance.now();"
        "new MutationObserver((changes, observer) => { if (count.textContent) {"
        " observer.disconnect(); done(performance.now() - start); } })"
        ".observe(count, { childList: true, characterData: true, subtree: true });"
        "document.getElementById('batch-run').click(); }, 0); }));", lines)
    count = browser.find_element(By.ID, "batch-count").text
    print(f"batch: {count.split('.')[0]} in {elapsed:.0f} ms (target: at most 1,000 ms); "
          f"one single run: {single:.1f} ms")
    import batch_checks
    import read_checks
    read_checks.bench_read(browser, options, sys.modules[__name__])
    batch_checks.bench_files(browser, options, sys.modules[__name__], options.profile)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check")
    for name in ("page", "linux", "tails", "golden", "chromium", "chromedriver"):
        parser.add_argument("--" + name, required=True)
    options = parser.parse_args()
    checks = {
        "command_tails": check_command_tails,
        "typed_and_enter": check_typed_and_enter,
        "shared_link": check_shared_link,
        "narrow_window": check_narrow_window,
        "no_requests": check_no_requests,
        "phone_widths": check_phone_widths,
        "reasons": check_reasons,
        "print": check_print,
        "batch": check_batch,
        "address": check_address,
        "order": check_order,
        "layout": check_layout,
        "accessibility": check_accessibility,
        "bench": check_bench,
        "imb": check_imb,
        "imb_fields": check_imb_fields,
        "links": check_links,
        "downloads": check_downloads,
        "print_empty": check_print_empty,
    }
    import batch_checks
    import layout_checks
    import read_checks
    page = sys.modules[__name__]
    for name, check in {**batch_checks.CHECKS, **layout_checks.CHECKS,
                        **read_checks.CHECKS}.items():
        checks[name] = lambda browser, options, check=check: check(browser, options, page)
    if options.check not in checks:
        sys.exit(f"unknown check {options.check}")
    # Both are started here and reached at 127.0.0.1: a minimal system may have no /etc/hosts
    # to say what localhost is, which chromedriver would otherwise ask.
    chromium, debugger_port = start_chromium(options.chromium)
    driver, address = start_driver(options.chromedriver)
    try:
        browser = attach(address, debugger_port)
        try:
            options.profile = chromium.profile
            options.driver = address
            checks[options.check](browser, options)
        finally:
            browser.quit()
    finally:
        for process in (driver, chromium):
            process.terminate()
            process.wait(timeout=10)
        shutil.rmtree(chromium.profile, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failure(s)")
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
