#!/usr/bin/env python3
"""Builds Torvelin's bar-code fonts, each in four faces:
- Torvelin POSTNET draws POSTNET bar codes: the digits 0 to 9 as their five bars, s and S as
  the frame bar, and the blank as one empty bar position;
- Torvelin IMb draws the Intelligent Mail barcode: A (ascender), D (descender), F (full) and
  T (tracker only), in either case, as one bar each, and the blank as one empty position.
The Bold, Italic and Bold Italic faces draw the same upright bars as the Regular one: a word
processor asked for bold or italic then takes the real face instead of thickening or slanting
the bars, which would put them out of their postal ranges.

usage: build_font.py --family postnet|imb --style regular|bold|italic|bold-italic
                     --version X.Y.Z --changelog debian/changelog --output FONT.ttf
       build_font.py --list   (what it makes: a line a face: family, style, file name)

Every time in the font comes from SOURCE_DATE_EPOCH or, where that is unset, from the date of
the top entry of the changelog, as dpkg takes it: one commit gives the same bytes.
"""
import argparse
import email.utils
import os
import re
import sys
import time

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable

# The postal dimensions, with their ranges, and what the fonts draw at their design size of
# 12 pt. At 2,200 units per em, one unit at 12 pt is 1/13,200 inch, so each dimension falls on
# whole units (or within 0.00003 in of its nominal value).
DESIGN_POINTS = 12
UNITS_PER_EM = 2200
UNITS_PER_INCH = UNITS_PER_EM * 72 // DESIGN_POINTS  # 13,200

# Both codes: 22 bars per inch (20 to 24), bars 0.020 in wide (0.015 to 0.025).
PITCH = 600        # 1/22 in, one bar position
BAR_WIDTH = 264    # 0.020 in

# POSTNET (USPS Publication 25, "Designing Letter and Reply Mail", and the Domestic Mail
# Manual 708.4).
TALL_BAR = 1650    # 0.125 in (0.115 to 0.135)
SHORT_BAR = 660    # 0.050 in (0.040 to 0.060)

# The Intelligent Mail barcode (USPS-B-3200 §2.3.1 and Figure 6): the tracker is a band that
# every bar has at the same height; an ascender rises from it and a descender drops from it.
FULL_BAR = 1914    # 0.145 in (0.125 to 0.165)
TRACKER = 634      # 0.0480 in (0.039 to 0.057)
EXTENDER = (FULL_BAR - TRACKER) // 2  # 640: an ascender or descender bar 0.0965 in (0.083 to 0.111)

# Clear space above the tallest bar and below the lowest in a line set in the font, whatever
# the line beside it: at least 0.040 in at every size where the bars stay within their ranges,
# down to 11.0 pt, where 600 units are 0.0417 in.
CLEARANCE = 600
SMALLEST_POINTS = 11.0

# Each bar stands on the baseline, centred in its position, so the space between two bars is
# the same within a glyph and across glyphs: 336 units, 0.025 in (0.012 to 0.040).
BAR_LEFT = (PITCH - BAR_WIDTH) // 2

# The POSTNET digit code: a digit's five bars, 1 tall and 0 short, weights 7 4 2 1 0. The table
# is the program's own, BAR_PATTERNS in src/postnet/bar_patterns.hpp, read from there so that it
# is written once.
BAR_PATTERNS_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src",
                                   "postnet", "bar_patterns.hpp")


def digit_bars(source=BAR_PATTERNS_SOURCE):
    with open(source, encoding="utf-8") as file:
        text = file.read()
    table = re.search(r"BAR_PATTERNS\{([^}]*)\}", text)
    patterns = re.findall(r'"([01]{5})"', table.group(1)) if table else []
    if len(patterns) != 10:
        raise SystemExit(f"build_font.py: no table of ten digit patterns in {source}")
    return {str(digit): pattern for digit, pattern in enumerate(patterns)}


DIGIT_BARS = digit_bars()
DIGIT_NAMES = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]

# The four faces: their style name, the PostScript and file name's ending, OS/2 weight class,
# OS/2 fsSelection bits (ITALIC 0x01, BOLD 0x20, REGULAR 0x40) and head.macStyle bits (bold 1,
# italic 2). Every face also sets USE_TYPO_METRICS (0x80), so that applications take the line
# height from the typographic metrics below.
STYLES = {
    "regular": ("Regular", "Regular", 400, 0x40, 0),
    "bold": ("Bold", "Bold", 700, 0x20, 1),
    "italic": ("Italic", "Italic", 400, 0x01, 2),
    "bold-italic": ("Bold Italic", "BoldItalic", 700, 0x21, 3),
}
USE_TYPO_METRICS = 0x80
LICENCE = ("This font is licensed under the MIT License: permission is granted, free of charge, "
           "to use, copy, modify, merge, publish, distribute, sublicense and sell copies of it, "
           "provided the copyright notice and this permission notice are included. It is "
           "provided as is, without warranty of any kind.")
LICENCE_URL = "https://opensource.org/licenses/MIT"

assert UNITS_PER_INCH == 13200
assert 20 <= UNITS_PER_INCH / PITCH <= 24
assert BAR_WIDTH * 1000 // UNITS_PER_INCH == 20 and TALL_BAR * 1000 // UNITS_PER_INCH == 125
assert TRACKER + 2 * EXTENDER == FULL_BAR and FULL_BAR * 1000 // UNITS_PER_INCH == 145
assert CLEARANCE / UNITS_PER_INCH * SMALLEST_POINTS / DESIGN_POINTS >= 0.040

# An IMb letter's bar: (bottom, top) in units above the baseline, on which the descenders stand.
IMB_BARS = {
    "A": (EXTENDER, FULL_BAR),
    "D": (0, EXTENDER + TRACKER),
    "F": (0, FULL_BAR),
    "T": (EXTENDER, EXTENDER + TRACKER),
}


def add_bar(pen, position, bottom, top):
    left = position * PITCH + BAR_LEFT
    # Clockwise: TrueType's direction for an outer contour.
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((left + BAR_WIDTH, top))
    pen.lineTo((left + BAR_WIDTH, bottom))
    pen.closePath()


def bars_glyph(pattern):
    """The glyph of a run of POSTNET bars: one position per character, 1 tall and 0 short."""
    pen = TTGlyphPen(None)
    for position, bar in enumerate(pattern):
        add_bar(pen, position, 0, TALL_BAR if bar == "1" else SHORT_BAR)
    return pen.glyph()


def imb_glyph(letter):
    """The glyph of one IMb bar."""
    pen = TTGlyphPen(None)
    add_bar(pen, 0, *IMB_BARS[letter])
    return pen.glyph()


def hollow_box(height):
    """.notdef: an outlined box as tall as the tallest bar, its sides 120 units thick, which no
    reader can take for a bar."""
    pen = TTGlyphPen(None)
    outer = (100, 0, 1100, height)
    inner = (220, 120, 980, height - 120)
    left, bottom, right, top = outer
    pen.moveTo((left, bottom))
    pen.lineTo((left, top))
    pen.lineTo((right, top))
    pen.lineTo((right, bottom))
    pen.closePath()
    left, bottom, right, top = inner
    pen.moveTo((left, bottom))  # counter-clockwise: the hole
    pen.lineTo((right, bottom))
    pen.lineTo((right, top))
    pen.lineTo((left, top))
    pen.closePath()
    return pen.glyph()


def build_epoch(changelog):
    """SOURCE_DATE_EPOCH, or the date of the changelog's top entry."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    with open(changelog, encoding="utf-8") as file:
        for line in file:
            found = re.match(r"^ -- .*>  (.*)$", line)
            if found:
                return int(email.utils.parsedate_to_datetime(found.group(1)).timestamp())
    sys.exit(f"build_font: no dated entry in {changelog}")


def postnet_glyphs():
    """POSTNET's glyphs, advances, character map and glyph order."""
    glyphs = {".notdef": hollow_box(TALL_BAR), "space": TTGlyphPen(None).glyph(),
              "s": bars_glyph("1"), "S": bars_glyph("1")}
    advances = {".notdef": 1200, "space": PITCH, "s": PITCH, "S": PITCH}
    cmap = {0x20: "space", ord("s"): "s", ord("S"): "S"}
    for digit, name in zip("0123456789", DIGIT_NAMES):
        glyphs[name] = bars_glyph(DIGIT_BARS[digit])
        advances[name] = 5 * PITCH
        cmap[ord(digit)] = name
    order = [".notdef", "space"] + DIGIT_NAMES + ["S", "s"]
    return glyphs, advances, cmap, order, TALL_BAR


def imb_glyphs():
    """The Intelligent Mail barcode's glyphs: each letter in both cases, one pitch wide."""
    glyphs = {".notdef": hollow_box(FULL_BAR), "space": TTGlyphPen(None).glyph()}
    advances = {".notdef": 1200, "space": PITCH}
    cmap = {0x20: "space"}
    for letter in "ADFT":
        for name in (letter, letter.lower()):
            glyphs[name] = imb_glyph(letter)
            advances[name] = PITCH
            cmap[ord(name)] = name
    order = [".notdef", "space", "A", "D", "F", "T", "a", "d", "f", "t"]
    return glyphs, advances, cmap, order, FULL_BAR


FAMILIES = {
    "postnet": ("Torvelin POSTNET", "TorvelinPOSTNET", postnet_glyphs,
                "POSTNET bar codes: set the font string that Torvelin shows at 12 pt."),
    "imb": ("Torvelin IMb", "TorvelinIMb", imb_glyphs,
            "Intelligent Mail barcodes: set the 65 letters that torvelin --imb shows at 12 pt."),
}


def build(family_key, style_key, version, epoch, output):
    family, postscript_family, glyphs_of, description = FAMILIES[family_key]
    style, postscript_style, weight, selection, mac_style = STYLES[style_key]
    postscript_name = f"{postscript_family}-{postscript_style}"
    glyphs, advances, cmap, order, tallest = glyphs_of()

    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf({name: glyphs[name] for name in order})
    metrics = {}
    for name in order:
        glyph = builder.font["glyf"][name]
        glyph.recalcBounds(builder.font["glyf"])
        metrics[name] = (advances[name], getattr(glyph, "xMin", 0))
    builder.setupHorizontalMetrics(metrics)

    ascent, descent = tallest + CLEARANCE, -CLEARANCE
    builder.setupHorizontalHeader(ascent=ascent, descent=descent, lineGap=0)
    # Seconds from 1904, the font format's epoch, to 1970.
    mac_epoch = epoch + 2082844800
    # A font's version is major.minor, the minor as three digits ("Version 1.001" for 1.1):
    # the program's patch number is left out, as a patch release changes no font.
    major, minor = (int(part) for part in version.split(".")[:2])
    builder.setupHead(unitsPerEm=UNITS_PER_EM, fontRevision=major + minor / 1000,
                      created=mac_epoch, modified=mac_epoch, lowestRecPPEM=8,
                      macStyle=mac_style)
    year = time.gmtime(epoch).tm_year
    builder.setupNameTable({
        "copyright": f"Copyright (c) {year} the Torvelin developers",
        "familyName": family,
        "styleName": style,
        "uniqueFontIdentifier": f"{postscript_name} {version}",
        "fullName": f"{family} {style}",
        "version": f"Version {major}.{minor:03d}",
        "psName": postscript_name,
        "manufacturer": "the Torvelin developers",
        "designer": "the Torvelin developers",
        "description": description,
        "licenseDescription": LICENCE,
        "licenseInfoURL": LICENCE_URL,
    }, mac=False)
    builder.setupOS2(version=4, achVendID="TRVL", usWeightClass=weight, usWidthClass=5,
                     fsType=0,  # installable: no embedding restrictions
                     fsSelection=selection | USE_TYPO_METRICS,
                     sTypoAscender=ascent, sTypoDescender=descent, sTypoLineGap=0,
                     usWinAscent=ascent, usWinDescent=-descent,
                     sxHeight=tallest // 2, sCapHeight=tallest,
                     ulUnicodeRange1=1,  # Basic Latin
                     ulCodePageRange1=1,  # Latin 1
                     usDefaultChar=0, usBreakChar=0x20, usMaxContext=0)
    # Upright in every face: the italic angle is 0.
    builder.setupPost(isFixedPitch=0, italicAngle=0, underlinePosition=-CLEARANCE // 2,
                      underlineThickness=100)
    builder.setupMaxp()
    # Grid-fit and smooth at every size: with no hinting instructions, each bar's edges fall
    # where the outline puts them.
    gasp = newTable("gasp")
    gasp.version = 1
    gasp.gaspRange = {0xFFFF: 0x000F}
    builder.font["gasp"] = gasp

    builder.font.recalcTimestamp = False  # the times above, not the time of the build
    builder.save(output)


def file_name(family_key, style_key):
    """A face's file name: the family's PostScript name, then its style's but for Regular."""
    postscript_style = STYLES[style_key][1]
    ending = "" if style_key == "regular" else f"-{postscript_style}"
    return f"{FAMILIES[family_key][1]}{ending}.ttf"


def main():
    if sys.argv[1:] == ["--list"]:
        for family_key in FAMILIES:
            for style_key in STYLES:
                print(family_key, style_key, file_name(family_key, style_key))
        return
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--family", required=True, choices=sorted(FAMILIES))
    parser.add_argument("--style", required=True, choices=list(STYLES))
    parser.add_argument("--version", required=True)
    parser.add_argument("--changelog", required=True)
    parser.add_argument("--output", required=True)
    options = parser.parse_args()
    build(options.family, options.style, options.version, build_epoch(options.changelog),
          options.output)


if __name__ == "__main__":
    main()
