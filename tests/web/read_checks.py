"""The page's "Read a bar code" section, driven as a person uses it: letters pasted and read in
the command line's words, the code made again with read-use, a refused text, and a PNG of a
sheet of labels read in the worker, each code listed and outlined; axe-core clean, and at 320
pixels wide. Also the page's own printed sheets, read back by the command line's scanner."""
import pathlib
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "scan"))
from draw_codes import Sheet, label_sheet  # noqa: E402

EXAMPLE_4 = "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"
EXAMPLE_4_READS = "01 234 567094 987654321 01234 5678 91"
# 24930345135866566305 61174810286, whose letters 1 and 65 (an A and a T) mend when wrong.
MENDABLE = "ADDDDATFFDDATTAFDDADFFATFFFTFDFATATTTATTTDDDDDAFTAAADATDFFFADTFFT"


def linux_lines(options, *arguments):
    """The Linux program's screen lines after its title box, as the page lists them."""
    screen = subprocess.run([options.linux, *arguments], stdout=subprocess.PIPE,
                            check=False).stdout.decode("cp437").replace("\r\n", "\n")
    lines = screen.split("\n")
    box = next(index for index, line in enumerate(lines) if "\u2514" in line)
    return [line.strip() for line in lines[box + 1:] if line.strip()]


def words(lines):
    """Lines as one text: the command line breaks its measurements at 80 columns, the page
    leaves that to its own width."""
    return " ".join(lines)


def items(browser):
    return browser.execute_script(
        "return [...document.querySelectorAll('#read-results li')].map((li) =>"
        " [...li.querySelectorAll('p')].map((p) => p.textContent));")


def read_text(browser, text):
    browser.execute_script(
        "document.getElementById('read-status').textContent = '';"
        "document.getElementById('read-text').value = arguments[0];"
        "document.getElementById('read-form').requestSubmit();", text)
    WebDriverWait(browser, 10).until(lambda b: b.find_element(By.ID, "read-status").text)
    return browser.find_element(By.ID, "read-status").text


def check_read(browser, options, page):
    import batch_checks
    browser.get(page.page_url(options))
    # Letters, as a document's copy breaks them: the command line's words, one item.
    copied = " ".join(EXAMPLE_4[index:index + 10] for index in range(0, 65, 10)).lower()
    read_text(browser, copied)
    if items(browser) != [linux_lines(options, "--read", copied)]:
        page.fail(f"read-text lists {items(browser)}, not the command line's words")
    # read-use makes it again in the IMb mode.
    browser.find_element(By.ID, "read-use").click()
    WebDriverWait(browser, 10).until(
        lambda b: EXAMPLE_4 in b.find_element(By.ID, "screen").text)
    if not browser.find_element(By.ID, "mode-imb").is_selected():
        page.fail("read-use leaves the page out of the IMb mode")
    # A POSTNET font string, then read-use in the POSTNET mode.
    read_text(browser, "s123456789005s")
    if items(browser) != [["The POSTNET bar code reads", "12345-6789 00"]]:
        page.fail(f"the font string lists {items(browser)}")
    browser.find_element(By.ID, "read-use").click()
    WebDriverWait(browser, 10).until(
        lambda b: b.find_element(By.ID, "zip").get_attribute("value") == "12345-6789 00")
    # Two wrong letters mended, in the command line's words.
    mended = "D" + MENDABLE[1:64] + "F"
    read_text(browser, mended)
    if items(browser) != [linux_lines(options, "--read", mended)]:
        page.fail(f"two wrong letters list {items(browser)}, not the command line's words")
    # One wrong letter of example 4, three from another code: refused, not mended.
    said = read_text(browser, "T" + EXAMPLE_4[1:])
    if said != ("The text does not read: the letters are no Intelligent Mail barcode, either "
                "way up, and lie near more than one: a mend could read the wrong one.") or \
            items(browser):
        page.fail(f"a text near two codes: {said!r}, {items(browser)}")
    # A refused text: the reason, no item, no read-use.
    said = read_text(browser, EXAMPLE_4[1:])
    if said != "The text does not read: 64 letters: an Intelligent Mail barcode has 65." or \
            items(browser) or browser.find_element(By.ID, "read-use").is_displayed():
        page.fail(f"a refused text: {said!r}, {items(browser)}")

    # A PNG of a sheet of labels, read in the worker: the items are the command line's.
    with tempfile.TemporaryDirectory() as work:
        sheet = label_sheet(300, 3, lambda index: EXAMPLE_4)
        path = pathlib.Path(work) / "labels.png"
        sheet.image.save(path, dpi=(300, 300))
        batch_checks.send_file(browser, "read-image", path)
        WebDriverWait(browser, 60).until(
            lambda b: b.find_element(By.ID, "read-status").text.startswith("Every code"))
        expected = linux_lines(options, "--scan", str(path))
        listed = [line for item in items(browser) for line in item]
        if words(listed) != words(expected):
            page.fail(f"the image lists {listed}, not the command line's {expected}")
        if browser.find_element(By.ID, "read-dpi").get_attribute("value") != "300":
            page.fail("read-dpi is not filled from the file's 300 dpi")
        if len(items(browser)) != 6 or not browser.find_element(By.ID, "read-picture").is_displayed():
            page.fail(f"{len(items(browser))} codes listed, the picture shown: "
                      f"{browser.find_element(By.ID, 'read-picture').is_displayed()}")
        # Another resolution, typed: measured again, now out of tolerance.
        browser.execute_script(
            "const field = document.getElementById('read-dpi'); field.value = '600';"
            "document.getElementById('read-status').textContent = '';"
            "field.dispatchEvent(new Event('change'));")
        WebDriverWait(browser, 60).until(
            lambda b: b.find_element(By.ID, "read-status").text.startswith("Not every"))
        expected = linux_lines(options, "--scan", "--dpi", "600", str(path))
        listed = [line for item in items(browser) for line in item]
        if words(listed) != words(expected):
            page.fail(f"at 600 dpi the image lists {listed}, not {expected}")
        check_two_resolutions(browser, options, page, pathlib.Path(work))
        # Clean for axe-core with the results shown, and laid out at 320 pixels.
        axe_source = (pathlib.Path(__file__).resolve().parent / "node_modules" / "axe-core" /
                      "axe.min.js").read_text()
        page.set_width(browser, 320)
        for violation in page.axe_violations(browser, axe_source):
            page.fail(f"read results: {violation}")
        overflow = browser.execute_script(
            "return document.documentElement.scrollWidth > window.innerWidth;")
        if overflow:
            page.fail("at 320 pixels the read section is wider than the window")
    errors = [entry for entry in browser.get_log("browser") if entry["level"] == "SEVERE"]
    if errors:
        page.fail(f"the console: {errors}")


def scanned(browser, path):
    """The page's items and status for the image at `path`, chosen as a person chooses it."""
    import batch_checks
    browser.execute_script("document.getElementById('read-status').textContent = '';")
    batch_checks.send_file(browser, "read-image", path)
    WebDriverWait(browser, 60).until(
        lambda b: b.find_element(By.ID, "read-status").text.startswith(("Every", "Not")))
    return ([line for item in items(browser) for line in item],
            browser.find_element(By.ID, "read-status").text)


def check_two_resolutions(browser, options, page, work):
    """Each direction measured at its own resolution, as --scan measures it: the file's two
    shown in the field, a typed one taken both ways, and a JPEG turned a quarter by its Exif
    orientation, whose two the browser's turn swaps."""
    from file_check import imb_image, save_oriented
    # Drawn at 600 dpi both ways, tagged 600 across and 300 down: twice as tall by its tag.
    tagged = work / "tagged-600x300.png"
    imb_image().save(tagged, dpi=(600, 300))
    # Drawn at 300 by 150 as shown, stored turned, 150 by 300.
    turned = work / "orientation-6.jpg"
    save_oriented(turned, 6)
    for path, shown, verdict in ((tagged, "600 \u00d7 300", "Not every"),
                                 (turned, "300 \u00d7 150", "Every code")):
        listed, said = scanned(browser, path)
        expected = linux_lines(options, "--scan", str(path))
        if words(listed) != words(expected) or not said.startswith(verdict):
            page.fail(f"{path.name} lists {listed} ({said!r}), not the command line's {expected}")
        field = browser.find_element(By.ID, "read-dpi").get_attribute("value")
        if field != shown:
            page.fail(f"{path.name}: read-dpi holds {field!r}, not {shown!r}")
    # The tagged image again, 600 typed: taken both ways, as --dpi 600 takes it.
    scanned(browser, tagged)
    browser.execute_script(
        "const field = document.getElementById('read-dpi'); field.value = '600';"
        "document.getElementById('read-status').textContent = '';"
        "field.dispatchEvent(new Event('change'));")
    WebDriverWait(browser, 60).until(
        lambda b: b.find_element(By.ID, "read-status").text.startswith(("Every", "Not")))
    listed = [line for item in items(browser) for line in item]
    expected = linux_lines(options, "--scan", "--dpi", "600", str(tagged))
    said = browser.find_element(By.ID, "read-status").text
    if words(listed) != words(expected) or not said.startswith("Every code"):
        page.fail(f"600 typed lists {listed} ({said!r}), not the command line's {expected}")


def bench_read(browser, options, page):
    """A Letter page at 600 dpi with 20 labels, read in the page: from choosing the file to the
    list shown (a report; the target is at most 2 seconds)."""
    import batch_checks
    import time
    browser.get(page.page_url(options))
    with tempfile.TemporaryDirectory() as work:
        sheet = label_sheet(600, 10, lambda index: EXAMPLE_4)
        path = pathlib.Path(work) / "letter-600.png"
        sheet.image.save(path, dpi=(600, 600))
        start = time.perf_counter()
        batch_checks.send_file(browser, "read-image", path)
        WebDriverWait(browser, 120).until(
            lambda b: b.find_element(By.ID, "read-status").text.startswith(("Every", "Not")))
        elapsed = time.perf_counter() - start
    print(f"read: {len(items(browser))} codes from a Letter page at 600 dpi (5100 x 6600 "
          f"pixels) in {elapsed:.2f} s in the page (target: at most 2 s)")


CHECKS = {"read": check_read}
