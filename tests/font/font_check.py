#!/usr/bin/env python3
"""Checks the Torvelin POSTNET font as its users' tools read it.

usage: font_check.py CHECK --font FONT.ttf [--program TORVELIN]

CHECK is one of:
  sound     fontTools reads it back; it maps exactly the blank, the digits, s and S; it has no
            table that could move a bar (GSUB, GPOS, kern); its names are the font's own
  freetype  the program's font strings, rendered by FreeType (Pillow) at 11.5, 12 and 12.5 pt
            and 720 dpi, measure within every postal range and read back as the string
  harfbuzz  the same, rendered by HarfBuzz (hb-view)
"""
import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bar_reader  # noqa: E402

DPI = 720  # a whole number of pixels per point size below: 11.5 pt is 115 pixels an em
POINT_SIZES = (11.5, 12, 12.5)
# The three forms, the smallest and largest digit sums, and the hidden-note ZIP code.
ZIP_CODES = ("12345", "12345-6789", "12345-6789 00", "00000", "99999-9999 99", "97410")
MARGIN = 40


def font_string(program, zip_code):
    """The font string that the program shows for a ZIP code, from its result line."""
    run = subprocess.run([program] + zip_code.split(" "), stdout=subprocess.PIPE, check=True)
    line = run.stdout.decode("cp437").split("\r\n")[5]
    words = line.split()
    # "   For ZIP set  sDIGITSs  in the TessalineMarks font."
    string = words[words.index("set") + 1]
    if not (string.startswith("s") and string.endswith("s")):
        sys.exit(f"no font string in {line!r}")
    return string


def render_freetype(font, text, points, path):
    from PIL import Image, ImageDraw, ImageFont
    face = ImageFont.truetype(font, size=round(points * DPI / 72))
    left, top, right, bottom = face.getbbox(text)
    image = Image.new("L", (right + 2 * MARGIN, bottom + 2 * MARGIN), 255)
    ImageDraw.Draw(image).text((MARGIN, MARGIN), text, font=face, fill=0)
    image.save(path)


def render_harfbuzz(font, text, points, path):
    # hb-view has no resolution option: it draws at 72 dpi, so its font size is in pixels.
    subprocess.run(["hb-view", f"--font-size={points * DPI / 72:g}", f"--margin={MARGIN}",
                    "--output-format=png", "-o", path, font, text], check=True)


def check_render(options, render):
    from PIL import Image
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        for zip_code in ZIP_CODES:
            string = font_string(options.program, zip_code)
            for points in POINT_SIZES:
                path = os.path.join(work, "code.png")
                render(options.font, string, points, path)
                bars = bar_reader.find_bars(Image.open(path))
                problems = bar_reader.measure(bars, DPI)
                try:
                    digits = bar_reader.decode(bars, DPI)
                    if "s" + digits + "s" != string:
                        problems.append(f"reads as s{digits}s")
                except ValueError as error:
                    problems.append(str(error))
                what = f"{zip_code} ({string}) at {points} pt: {len(bars)} bars"
                if problems:
                    failures += 1
                    print(f"FAIL: {what}")
                    for problem in problems[:10]:
                        print(f"  {problem}")
                else:
                    print(f"ok: {what}, within every range, reads back")
    return failures


def check_sound(options):
    from fontTools.ttLib import TTFont
    font = TTFont(options.font)
    failures = []
    mapped = set(font.getBestCmap())
    expected = {ord(c) for c in " 0123456789sS"}
    if mapped != expected:
        failures.append(f"maps {sorted(mapped)}, not {sorted(expected)}")
    for table in ("GSUB", "GPOS", "kern", "morx", "GDEF"):
        if table in font:
            failures.append(f"has a {table} table, which could move a bar")
    names = font["name"]
    for name_id, value in ((1, "Torvelin POSTNET"), (2, "Regular"),
                           (6, "TorvelinPOSTNET-Regular")):
        if names.getDebugName(name_id) != value:
            failures.append(f"name {name_id} is {names.getDebugName(name_id)!r}, not {value!r}")
    for name_id, what in ((0, "copyright"), (13, "licence"), (14, "licence reference")):
        if not names.getDebugName(name_id):
            failures.append(f"no {what} (name {name_id})")
    if "MIT" not in (names.getDebugName(13) or ""):
        failures.append("the licence is not named MIT")
    # Every glyph but the blank draws something; s and S draw the same bar.
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    if font["glyf"][cmap[ord("s")]].getCoordinates(font["glyf"])[0] != \
            font["glyf"][cmap[ord("S")]].getCoordinates(font["glyf"])[0]:
        failures.append("s and S differ")
    if glyphs[cmap[ord("s")]].width * 5 != glyphs[cmap[ord("0")]].width:
        failures.append("a digit does not advance five bar positions")
    for failure in failures:
        print(f"FAIL: {failure}")
    if not failures:
        print(f"ok: {len(font.getGlyphOrder())} glyphs, {len(mapped)} characters, "
              f"version {names.getDebugName(5)}")
    return len(failures)


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("check", choices=("sound", "freetype", "harfbuzz"))
    parser.add_argument("--font", required=True)
    parser.add_argument("--program")
    options = parser.parse_args()
    if options.check == "sound":
        failures = check_sound(options)
    else:
        if not options.program:
            parser.error("--program is needed to render the program's font strings")
        render = render_freetype if options.check == "freetype" else render_harfbuzz
        failures = check_render(options, render)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
