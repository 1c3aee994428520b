#!/usr/bin/env python3
"""Opens the built web page in headless Chromium and checks what it shows.

usage: page_check.py CHECK --page torvelin.html --linux TORVELIN --tails command_tails.txt
                     --golden DIR --chromium CHROMIUM --chromedriver CHROMEDRIVER

CHECK is one of: command_tails, typed_and_enter, shared_link, narrow_window, no_requests.
The page's screen must be, byte for byte, the Linux program's redirected output with each
code page 437 byte shown as its Unicode character and CR LF as a new line.
"""
import argparse
import json
import os
import pathlib
import socket
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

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
    tails = []
    with open(tails_file, encoding="ascii") as file:
        for line in file:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                escaped = line[1:-1]
                tails.append(subprocess.run(["printf", "%b", escaped], stdout=subprocess.PIPE,
                                            check=True).stdout)
    return tails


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


def start_chromium(chromium):
    """Starts headless Chromium with its DevTools on a loopback port of its choosing, and
    returns the process and the port."""
    profile = tempfile.mkdtemp(prefix="torvelin-chromium-")
    command = [chromium, "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--window-size=1280,900", "--user-data-dir=" + profile,
               "--remote-debugging-port=0"]
    # Chromium will not start as root without it; a user's browser keeps its sandbox.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        command.append("--no-sandbox")
    browser = subprocess.Popen(command + ["about:blank"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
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
    return webdriver.Remote(command_executor=address, options=chrome)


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
    if browser.find_element(By.ID, "screen").get_attribute("aria-live") != "polite":
        fail("the screen is not aria-live polite")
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
        # Requests of the page's own document; the browser's internal pages are not ours.
        ours = params.get("documentURL", "").split("?")[0] == page.split("?")[0]
        if (ours and url.split("?")[0] != page.split("?")[0]) or url.startswith(("http:", "https:", "ws:", "wss:")):
            fail(f"the page asked for {url}")
        checked += 1
    for entry in browser.get_log("browser"):
        if entry["level"] in ("SEVERE", "WARNING"):
            fail(f"the console logged: {entry['message']}")
    print(f"{checked} requests seen in all, none but the page itself")
    policy = browser.execute_script(
        "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content;")
    if not policy.startswith("default-src 'none';"):
        fail(f"Content-Security-Policy is {policy!r}")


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
    }
    if options.check not in checks:
        sys.exit(f"unknown check {options.check}")
    # Both are started here and reached at 127.0.0.1: a minimal system may have no /etc/hosts
    # to say what localhost is, which chromedriver would otherwise ask.
    chromium, debugger_port = start_chromium(options.chromium)
    driver, address = start_driver(options.chromedriver)
    try:
        browser = attach(address, debugger_port)
        try:
            checks[options.check](browser, options)
        finally:
            browser.quit()
    finally:
        for process in (driver, chromium):
            process.terminate()
            process.wait(timeout=10)
    if failures:
        print(f"{len(failures)} failure(s)")
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
