#!/usr/bin/env python3
"""The page's main flows in WebKit, the engine of Safari: Debian's MiniBrowser driven by
WebKitWebDriver through Selenium, under Xvfb, the page opened from disk as the README tells
users to. One ZIP code and one Intelligent Mail barcode (the string, the drawn code, the screen
as the program's, the status), a file batch whose CSV file is byte for byte the one the
Chromium checks hold it to, the print preview, the reader on letters and on an image, and no
error on the way. WebKitWebDriver has no print command: the print itself is measured in
Chromium.

usage: webkit_check.py --page PAGE.html --linux TORVELIN --driver WebKitWebDriver
                       --browser MiniBrowser --xvfb Xvfb
"""
import argparse
import os
import pathlib
import socket
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait
from selenium.webdriver.webkitgtk.options import Options

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import batch_checks  # noqa: E402
import layout_checks  # noqa: E402
import read_checks  # noqa: E402

failures = []


def fail(message):
    print("FAIL:", message)
    failures.append(message)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def free_display():
    """A display number that no X server holds."""
    for number in range(90, 200):
        if not pathlib.Path(f"/tmp/.X11-unix/X{number}").exists() and \
                not pathlib.Path(f"/tmp/.X{number}-lock").exists():
            return number
    raise SystemExit("webkit_check.py: no free X display")


def linux_screen(options, *arguments):
    run = subprocess.run([options.linux, *arguments], stdout=subprocess.PIPE, check=False)
    return run.stdout.decode("cp437").replace("\r\n", "\n")


# Errors are collected from the page's load on: the driver hands over no console.
COLLECT_ERRORS = ("window.seenErrors = [];"
                  "window.addEventListener('error', (e) => window.seenErrors.push(String(e.message)));"
                  "window.addEventListener('unhandledrejection',"
                  " (e) => window.seenErrors.push(String(e.reason)));")


def open_page(browser, options, query=""):
    browser.get(pathlib.Path(options.page).resolve().as_uri() + query)
    WebDriverWait(browser, 20).until(
        lambda b: b.execute_script("return document.readyState;") == "complete")
    browser.execute_script(COLLECT_ERRORS)


def screen_text(browser):
    WebDriverWait(browser, 20).until(lambda b: b.execute_script(
        "return document.getElementById('screen').dataset.columns !== undefined;"))
    return browser.execute_script("return document.getElementById('screen').textContent;")


def check_flows(browser, options):
    # One ZIP code, from the address: the string, the drawn code, the screen, the status.
    open_page(browser, options, "?zip=12345-6789")
    screen = screen_text(browser)
    if screen != linux_screen(options, "12345-6789"):
        fail(f"the ZIP code's screen:\n{screen}")
    if browser.find_element(By.ID, "font-string").text != "s1234567895s" or \
            browser.find_element(By.ID, "barcode").text != "s1234567895s" or \
            browser.find_element(By.ID, "status").text != "12345-6789: font string s1234567895s":
        fail("the ZIP code's string, drawn code or status")
    # One Intelligent Mail barcode.
    open_page(browser, options, "?imb=01234567094987654321-01234567891")
    screen = screen_text(browser)
    if screen != linux_screen(options, "--imb", "01234567094987654321-01234567891"):
        fail(f"the Intelligent Mail barcode's screen:\n{screen}")
    if browser.find_element(By.ID, "font-string").text != read_checks.EXAMPLE_4:
        fail(f"the IMb string is {browser.find_element(By.ID, 'font-string').text!r}")

    # A file batch, opened from disk: the CSV file byte for byte.
    open_page(browser, options)
    batch_checks.stub_downloads(browser)
    with tempfile.TemporaryDirectory() as work:
        path = pathlib.Path(work) / "addresses.csv"
        path.write_bytes(batch_checks.WINDOWS_FILE)
        batch_checks.choose_file(browser, path)
        batch_checks.run_batch(browser)
        csv_bytes = batch_checks.downloaded(browser)
        if csv_bytes != batch_checks.WINDOWS_CSV:
            fail(f"the file batch's CSV file:\n{csv_bytes!r}")
        # The preview of its labels.
        browser.execute_script(
            "document.getElementById('print-layout').value = 'avery-5161';"
            "document.getElementById('address-lines').value = '{Name}\\n{ZIP}';"
            "document.getElementById('print-preview-show').click();")
        WebDriverWait(browser, 20).until(
            lambda b: b.find_element(By.ID, "print-preview-status").text == "Sheet 1 of 1")
        codes = browser.execute_script(
            "return document.querySelectorAll('#print-preview-sheet .piece-code').length;")
        if codes != 1:
            fail(f"the preview shows {codes} codes, not the one row that has one")
        # On every layout, each word of the preview, scaled back, where the laid-out sheet has
        # it, to 1/100 inch (WebKitWebDriver cannot print: Chromium's check holds the preview
        # to the printed PDF).
        browser.set_window_size(480, 900)
        layouts = browser.execute_script(
            "return [...document.getElementById('print-layout').options].map(o => o.value);")
        for layout in layouts:
            browser.execute_script(
                "document.getElementById('print-layout').value = arguments[0];"
                "document.getElementById('address-lines').value = arguments[1];"
                "document.getElementById('return-address').value = arguments[2];"
                "document.getElementById('print-preview-status').textContent = '';"
                "document.getElementById('print-preview-show').click();",
                layout, layout_checks.PREVIEW_LINES,
                layout_checks.PREVIEW_FROM)
            WebDriverWait(browser, 20).until(
                lambda b: b.find_element(By.ID, "print-preview-status").text.startswith("Sheet 1"))
            shown = browser.execute_script(layout_checks.PREVIEW_WORDS)
            sheets = browser.find_element(By.ID, "sheets")
            browser.execute_script("arguments[0].classList.add('measuring');", sheets)
            laid = browser.execute_script(layout_checks.PREVIEW_WORDS, "#sheets .sheet")
            browser.execute_script("arguments[0].classList.remove('measuring');", sheets)
            if shown["scale"] >= 1 or not any(word["code"] for word in shown["words"]):
                fail(f"{layout}: previewed at {shown['scale']:.2f}, with no code")
            for fault in layout_checks.preview_disagrees(shown["words"], laid["words"],
                                                          "the laid-out sheet"):
                fail(f"{layout}, previewed at {shown['scale']:.2f}: {fault}")

        # The reader: letters, and an image read in the worker.
        browser.execute_script(
            "document.getElementById('read-text').value = arguments[0];"
            "document.getElementById('read-form').requestSubmit();", read_checks.EXAMPLE_4)
        WebDriverWait(browser, 10).until(lambda b: read_checks.items(b))
        if read_checks.items(browser) != [["The Intelligent Mail barcode reads",
                                           read_checks.EXAMPLE_4_READS]]:
            fail(f"the reader lists {read_checks.items(browser)}")
        sheet = read_checks.Sheet(5, 2, 300)
        sheet.imb(1, 0.5, read_checks.EXAMPLE_4)
        image = pathlib.Path(work) / "code.png"
        sheet.image.save(image, dpi=(300, 300))
        batch_checks.send_file(browser, "read-image", image)
        WebDriverWait(browser, 60).until(
            lambda b: b.find_element(By.ID, "read-status").text.startswith(("Every", "Not",
                                                                              "The image")))
        listed = [line for item in read_checks.items(browser) for line in item]
        expected = read_checks.linux_lines(options, "--scan", str(image))
        if read_checks.words(listed) != read_checks.words(expected):
            fail(f"the image lists {listed}, not {expected}")
    # What the print's CSS relies on, which WebKit must have: named pages (the `page` property)
    # whose @page rules give each layout's size with no margin, a break after each sheet, and
    # pieces placed absolutely in inches.
    support = browser.execute_script(
        "return [CSS.supports('page', 'layout-avery-5161'), CSS.supports('break-after', 'page'),"
        " CSS.supports('position', 'absolute') && CSS.supports('left', '0.5in'),"
        " [...document.styleSheets[0].cssRules].some((rule) => rule.type === CSSRule.PAGE_RULE"
        "  && rule.cssText.startsWith('@page layout-avery-5161')"
        "  && rule.style.getPropertyValue('size') === '8.5in 11in')];")
    if support != [True, True, True, True]:
        fail(f"WebKit lacks a print feature the page uses: {support}")
    errors = browser.execute_script("return window.seenErrors;")
    if errors:
        fail(f"errors in the page: {errors}")
    if browser.find_element(By.ID, "no-wasm").is_displayed():
        fail("the page says it cannot run the program")


def main():
    parser = argparse.ArgumentParser()
    for name in ("page", "linux", "driver", "browser", "xvfb"):
        parser.add_argument("--" + name, required=True)
    options = parser.parse_args()
    display = free_display()
    xvfb = subprocess.Popen([options.xvfb, f":{display}", "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.environ["DISPLAY"] = f":{display}"
    port = free_port()
    driver = subprocess.Popen([options.driver, f"--port={port}", "--host=127.0.0.1"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            with socket.socket() as probe:
                if probe.connect_ex(("127.0.0.1", port)) == 0:
                    break
            time.sleep(0.1)
        settings = Options()
        settings.binary_location = options.browser
        settings.add_argument("--automation")
        browser = webdriver.Remote(command_executor=f"http://127.0.0.1:{port}", options=settings)
        try:
            check_flows(browser, options)
        finally:
            browser.quit()
    finally:
        driver.terminate()
        driver.wait(timeout=10)
        xvfb.terminate()
        xvfb.wait(timeout=10)
    if failures:
        print(f"{len(failures)} failure(s)")
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
