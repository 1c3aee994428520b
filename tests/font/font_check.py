#!/usr/bin/env python3
"""Checks a face of the Torvelin bar-code fonts as its users' tools read it.

usage: font_check.py CHECK --font FONT.ttf --family postnet|imb
                     [--style regular|bold|italic|bold-italic] [--regular REGULAR.ttf]
                     [--program TORVELIN]

CHECK is one of:
  sound     fontTools reads it back; it maps exactly the characters of its code (POSTNET: the
            blank, the digits, s and S; IMb: the blank and A, D, F, T in both cases); it has no
            table that could move a bar (GSUB, GPOS, kern); its names and style flags are the
            face's own, upright (italic angle 0); its glyphs are the Regular face's, to the unit
  freetype  the program's strings, rendered by FreeType (Pillow) at 11.5, 12 and 12.5 pt and
            720 dpi, measure within every postal range and read back as the string
  harfbuzz  the same, rendered by HarfBuzz (hb-view)
"""
import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bar_reader  # noqa: E402
import imb_reader  # noqa: E402

DPI = 720  # a whole number of pixels per point size below: 11.5 pt is 115 pixels an em
POINT_SIZES = (11.5, 12, 12.5)
# The three forms, the smallest and largest digit sums, and the hidden-note ZIP code.
ZIP_CODES = ("12345", "12345-6789", "12345-6789 00", "00000", "99999-9999 99", "97410")
# B-3200 Appendix C's four examples, the smallest value with each routing length's neighbour
# and the largest value.
IMB_INPUTS = ("01234567094987654321", "01234567094987654321-01234",
              "01234567094987654321-012345678", "01234567094987654321-01234567891",
              "00000000000000000000", "00000000000000000000-00000",
              "94999999999999999999-99999999999")
MARGIN = 40

# Each face: its style name, OS/2 weight class, the style bits of OS/2 fsSelection (italic 0x01,
# bold 0x20, regular 0x40) and of head.macStyle (bold 1, italic 2), as fontconfig, LibreOffice,
# Chromium and Windows read them to make a family of four.
STYLES = {
    "regular": ("Regular", 400, 0x40, 0),
    "bold": ("Bold", 700, 0x20, 1),
    "italic": ("Italic", 400, 0x01, 2),
    "bold-italic": ("Bold Italic", 700, 0x21, 3),
}
FAMILIES = {
    "postnet": ("Torvelin POSTNET", "TorvelinPOSTNET", " 0123456789sS"),
    "imb": ("Torvelin IMb", "TorvelinIMb", " ADFTadft"),
}


def imb_string(program, data):
    """The 65 letters that the program shows for --imb data, from their line."""
    run = subprocess.run([program, "--imb", data], stdout=subprocess.PIPE, check=True)
    letters = run.stdout.decode("cp437").split("\r\n")[6].strip()
    if len(letters) != 65:
        sys.exit(f"no 65 letters in {letters!r}")
    return letters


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


def read_postnet(string, bars, dpi):
    problems = bar_reader.measure(bars, dpi)
    try:
        digits = bar_reader.decode(bars, dpi)
        if "s" + digits + "s" != string:
            problems.append(f"reads as s{digits}s")
    except ValueError as error:
        problems.append(str(error))
    return problems


def read_imb(string, bars, dpi):
    problems = imb_reader.measure(bars, dpi)
    try:
        letters = imb_reader.decode(bars)
        if letters != string:
            problems.append(f"reads as {letters}")
    except ValueError as error:
        problems.append(str(error))
    return problems


def check_render(options, render):
    from PIL import Image
    failures = 0
    if options.family == "imb":
        cases = [(data, imb_string(options.program, data)) for data in IMB_INPUTS]
        read = read_imb
    else:
        cases = [(zip_code, font_string(options.program, zip_code)) for zip_code in ZIP_CODES]
        read = read_postnet
    with tempfile.TemporaryDirectory() as work:
        for given, string in cases:
            for points in POINT_SIZES:
                path = os.path.join(work, "code.png")
                render(options.font, string, points, path)
                bars = bar_reader.find_bars(Image.open(path))
                problems = read(string, bars, DPI)
                what = f"{given} ({string}) at {points} pt: {len(bars)} bars"
                if problems:
                    failures += 1
                    print(f"FAIL: {what}")
                    for problem in problems[:10]:
                        print(f"  {problem}")
                else:
                    print(f"ok: {what}, within every range, reads back")
    return failures


def outlines(font):
    """Each glyph's points and where its contours end, by glyph name."""
    glyf = font["glyf"]
    result = {}
    for name in font.getGlyphOrder():
        coordinates, ends, _ = glyf[name].getCoordinates(glyf)
        result[name] = (list(coordinates), list(ends), font["hmtx"][name][0])
    return result


def check_sound(options):
    from fontTools.ttLib import TTFont
    font = TTFont(options.font)
    family, postscript_family, characters = FAMILIES[options.family]
    style, weight, selection, mac_style = STYLES[options.style]
    failures = []
    mapped = set(font.getBestCmap())
    expected = {ord(c) for c in characters}
    if mapped != expected:
        failures.append(f"maps {sorted(mapped)}, not {sorted(expected)}")
    for table in ("GSUB", "GPOS", "kern", "morx", "GDEF"):
        if table in font:
            failures.append(f"has a {table} table, which could move a bar")
    names = font["name"]
    postscript = f"{postscript_family}-{style.replace(' ', '')}"
    for name_id, value in ((1, family), (2, style), (4, f"{family} {style}"), (6, postscript)):
        if names.getDebugName(name_id) != value:
            failures.append(f"name {name_id} is {names.getDebugName(name_id)!r}, not {value!r}")
    for name_id, what in ((0, "copyright"), (13, "licence"), (14, "licence reference")):
        if not names.getDebugName(name_id):
            failures.append(f"no {what} (name {name_id})")
    if "MIT" not in (names.getDebugName(13) or ""):
        failures.append("the licence is not named MIT")
    os2, head, post = font["OS/2"], font["head"], font["post"]
    if os2.usWeightClass != weight:
        failures.append(f"weight class {os2.usWeightClass}, not {weight}")
    if os2.fsSelection & 0x61 != selection:
        failures.append(f"fsSelection style bits {os2.fsSelection & 0x61:#x}, not {selection:#x}")
    if not os2.fsSelection & 0x80:
        failures.append("USE_TYPO_METRICS is not set")
    if head.macStyle & 3 != mac_style:
        failures.append(f"macStyle {head.macStyle & 3}, not {mac_style}")
    if post.italicAngle != 0 or font["hhea"].caretSlopeRun != 0:
        failures.append("the face is slanted: italic angle or caret slope not upright")
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    if options.family == "postnet":
        # s and S draw the same bar; a digit advances five bar positions.
        if font["glyf"][cmap[ord("s")]].getCoordinates(font["glyf"])[0] != \
                font["glyf"][cmap[ord("S")]].getCoordinates(font["glyf"])[0]:
            failures.append("s and S differ")
        if glyphs[cmap[ord("s")]].width * 5 != glyphs[cmap[ord("0")]].width:
            failures.append("a digit does not advance five bar positions")
    else:
        # Each letter draws the same bar in either case, and all advance one bar position.
        for letter in "ADFT":
            upper = font["glyf"][cmap[ord(letter)]].getCoordinates(font["glyf"])[0]
            lower = font["glyf"][cmap[ord(letter.lower())]].getCoordinates(font["glyf"])[0]
            if list(upper) != list(lower):
                failures.append(f"{letter} and {letter.lower()} differ")
        widths = {glyphs[cmap[ord(c)]].width for c in characters}
        if len(widths) != 1:
            failures.append(f"the letters and the blank advance by {sorted(widths)}, not one pitch")
    if options.regular and outlines(TTFont(options.regular)) != outlines(font):
        failures.append("its glyphs are not the Regular face's")
    for failure in failures:
        print(f"FAIL: {failure}")
    if not failures:
        print(f"ok: {names.getDebugName(4)}: {len(font.getGlyphOrder())} glyphs, {len(mapped)} "
              f"characters, weight {weight}, upright, version {names.getDebugName(5)}")
    return len(failures)


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("check", choices=("sound", "freetype", "harfbuzz"))
    parser.add_argument("--font", required=True)
    parser.add_argument("--family", required=True, choices=sorted(FAMILIES))
    parser.add_argument("--style", default="regular", choices=list(STYLES))
    parser.add_argument("--regular")
    parser.add_argument("--program")
    options = parser.parse_args()
    if options.check == "sound":
        failures = check_sound(options)
    else:
        if not options.program:
            parser.error("--program is needed to render the program's strings")
        render = render_freetype if options.check == "freetype" else render_harfbuzz
        failures = check_render(options, render)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
