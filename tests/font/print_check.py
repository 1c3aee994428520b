#!/usr/bin/env python3
"""Checks the bar-code fonts as a browser prints them: Chromium prints a page to PDF, poppler
rasterises it at 600 dpi, and the bars are read back and measured against the postal rules.

usage: print_check.py CHECK --fonts DIR --program TORVELIN --chromium CHROMIUM

CHECK is one of:
  styles     each family asked for in bold, italic and both, as an installed family (through
             fontconfig) and from @font-face: the printer takes the real face, and every code
             reads back within every range
  clearance  a line in each font between two lines of ordinary text (DejaVu Sans), single
             spaced, at the smallest size of the font's range and at 12 pt: at least 0.040 in
             clear above the tallest bar and below the lowest
"""
import argparse
import html
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bar_reader  # noqa: E402
import font_check  # noqa: E402
import imb_reader  # noqa: E402

DPI = 600
CLEAR = 0.040  # inches above and below a line of bars
# (family name, file stem, the smallest size at which its bars stay within their ranges)
FAMILIES = (("Torvelin POSTNET", "TorvelinPOSTNET", 11.1), ("Torvelin IMb", "TorvelinIMb", 11.1))
FACES = {(400, "normal"): "Regular", (700, "normal"): "Bold", (400, "italic"): "Italic",
         (700, "italic"): "BoldItalic"}
FACE_FILES = {"Regular": "", "Bold": "-Bold", "Italic": "-Italic", "BoldItalic": "-BoldItalic"}
# Address lines with capitals and descenders, as they stand above and below a code.
TEXT_ABOVE = "JOHN Q. PUBLIC, Apt. 7, Jgpqy"
TEXT_BELOW = "ANYTOWN NY 12345-6789, Jgpqy"


def fail(message):
    print(f"FAIL: {message}")
    return 1


def strings(program):
    return {"Torvelin POSTNET": font_check.font_string(program, "12345-6789 00"),
            "Torvelin IMb": font_check.imb_string(program, "01234567094987654321-01234567891")}


def print_page(options, work, body, style):
    """The page printed by Chromium and rasterised: a grey PIL image of its first page."""
    from PIL import Image
    page = pathlib.Path(work) / "page.html"
    page.write_text(f"<!doctype html><html><head><meta charset='utf-8'><style>{style}</style>"
                    f"</head><body>{body}</body></html>", encoding="utf-8")
    pdf = pathlib.Path(work) / "page.pdf"
    command = [options.chromium, "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", f"--user-data-dir={work}/profile", "--no-pdf-header-footer",
               "--virtual-time-budget=5000", f"--print-to-pdf={pdf}", page.as_uri()]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        command.append("--no-sandbox")
    # The installed families: a folder of the fonts alone added to the system's fontconfig
    # setup (fontconfig reads a folder and all below it).
    installed = pathlib.Path(work) / "fonts"
    installed.mkdir(exist_ok=True)
    for font in pathlib.Path(options.fonts).glob("Torvelin*.ttf"):
        shutil.copyfile(font, installed / font.name)
    conf = pathlib.Path(work) / "fonts.conf"
    conf.write_text("<?xml version='1.0'?><!DOCTYPE fontconfig SYSTEM 'fonts.dtd'><fontconfig>"
                    "<include ignore_missing='yes'>/etc/fonts/fonts.conf</include>"
                    f"<dir>{html.escape(str(installed))}</dir>"
                    f"<cachedir>{work}/fontconfig</cachedir></fontconfig>", encoding="utf-8")
    environment = dict(os.environ, FONTCONFIG_FILE=str(conf), HOME=work)
    subprocess.run(command, env=environment, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120)
    fonts = subprocess.run(["pdffonts", str(pdf)], stdout=subprocess.PIPE, text=True,
                           check=True).stdout
    subprocess.run(["pdftoppm", "-r", str(DPI), "-gray", "-png", "-singlefile", str(pdf),
                    str(pathlib.Path(work) / "page")], check=True)
    return Image.open(pathlib.Path(work) / "page.png").convert("L"), fonts


def bands(image):
    """The bands of rows that hold ink, top to bottom: (first row, one past the last)."""
    width, height = image.size
    ink = image.point(lambda value: 1 if value < bar_reader.DARK else 0).tobytes()
    rows = [ink[y * width:(y + 1) * width].find(1) >= 0 for y in range(height)]
    found, start = [], None
    for y, inked in enumerate(rows + [False]):
        if inked and start is None:
            start = y
        elif not inked and start is not None:
            found.append((start, y))
            start = None
    return found


def read_band(image, band, family, string):
    bars = bar_reader.find_bars(image.crop((0, band[0], image.size[0], band[1])))
    if family == "Torvelin IMb":
        return font_check.read_imb(string, bars, DPI)
    return font_check.read_postnet(string, bars, DPI)


def check_styles(options, work):
    expected = strings(options.program)
    style = "body { margin: 0.5in; } p { margin: 0 0 0.3in 0; font-size: 12pt; }"
    body, cases = "", []
    for family, stem, _ in FAMILIES:
        for (weight, slant), face in FACES.items():
            url = (pathlib.Path(options.fonts) / f"{stem}{FACE_FILES[face]}.ttf").resolve()
            style += (f"@font-face {{ font-family: '{family} Embedded'; src: url('{url.as_uri()}');"
                      f" font-weight: {weight}; font-style: {slant}; }}")
        for source in (family, f"{family} Embedded"):
            for (weight, slant), face in FACES.items():
                body += (f"<p style=\"font-family: '{source}'; font-weight: {weight};"
                         f" font-style: {slant}\">{expected[family]}</p>")
                cases.append((f"{source}, weight {weight}, {slant}", family, f"{stem}-{face}"))
    image, fonts = print_page(options, work, body, style)
    failures = 0
    found = bands(image)
    if len(found) != len(cases):
        return fail(f"{len(found)} lines of bars printed, not {len(cases)}")
    for (what, family, face), band in zip(cases, found):
        problems = read_band(image, band, family, expected[family])
        for problem in problems[:10]:
            failures += fail(f"{what}: {problem}")
        if not problems:
            print(f"ok: {what}: reads back, within every range")
    for _, _, face in cases:
        if face not in fonts:
            failures += fail(f"the print does not use the face {face}")
    return failures


def check_clearance(options, work):
    expected = strings(options.program)
    style = ("body { margin: 0.5in; } div { margin: 0 0 0.5in 0; } "
             "p { margin: 0; line-height: normal; } .text { font-family: 'DejaVu Sans'; }")
    body, cases = "", []
    for family, _, smallest in FAMILIES:
        for points in (smallest, 12):
            body += (f"<div style='font-size: {points}pt'><p class='text'>{TEXT_ABOVE}</p>"
                     f"<p style=\"font-family: '{family}'\">{expected[family]}</p>"
                     f"<p class='text'>{TEXT_BELOW}</p></div>")
            cases.append((family, points))
    image, fonts = print_page(options, work, body, style)
    if "DejaVuSans" not in fonts:
        return fail("the text is not set in DejaVu Sans (Debian: fonts-dejavu-core)")
    found = bands(image)
    if len(found) != 3 * len(cases):
        return fail(f"{len(found)} bands of ink, not {3 * len(cases)}: a code touches its text")
    failures = 0
    for index, (family, points) in enumerate(cases):
        above, code, below = found[3 * index:3 * index + 3]
        problems = read_band(image, code, family, expected[family])
        gap_above = (code[0] - above[1]) / DPI
        gap_below = (below[0] - code[1]) / DPI
        for gap, where in ((gap_above, "above"), (gap_below, "below")):
            if gap < CLEAR:
                problems.append(f"{gap:.4f} in clear {where} the bars, under {CLEAR}")
        what = f"{family} at {points} pt between two lines of DejaVu Sans"
        for problem in problems[:10]:
            failures += fail(f"{what}: {problem}")
        if not problems:
            print(f"ok: {what}: {gap_above:.4f} in clear above, {gap_below:.4f} in below")
    return failures


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("check", choices=("styles", "clearance"))
    parser.add_argument("--fonts", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--chromium", required=True)
    options = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="torvelin-print-") as work:
        check = check_styles if options.check == "styles" else check_clearance
        failures = check(options, work)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
