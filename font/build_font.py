#!/usr/bin/env python3
"""Builds Torvelin POSTNET, a TrueType font that draws POSTNET bar codes: the digits 0 to 9 as
their five bars, s and S as the frame bar, and the blank as one empty bar position.

usage: build_font.py --version X.Y.Z --changelog debian/changelog --output FONT.ttf

Every time in the font comes from SOURCE_DATE_EPOCH or, where that is unset, from the date of
the top entry of the changelog, as dpkg takes it: one commit gives the same bytes.
"""
import argparse
import email.utils
import os
import re
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable

# The postal dimensions (USPS Publication 25, "Designing Letter and Reply Mail", and the
# Domestic Mail Manual 708.4, for POSTNET), with their ranges, and what the font draws at its
# design size of 12 pt. At 2,200 units per em, one unit at 12 pt is 1/13,200 inch, so each
# dimension falls on whole units.
DESIGN_POINTS = 12
UNITS_PER_EM = 2200
UNITS_PER_INCH = UNITS_PER_EM * 72 // DESIGN_POINTS  # 13,200

PITCH = 600        # 1/22 in, one bar position: 22 bars per inch (20 to 24 over any half inch)
BAR_WIDTH = 264    # 0.020 in (0.015 to 0.025)
TALL_BAR = 1650    # 0.125 in (0.115 to 0.135)
SHORT_BAR = 660    # 0.050 in (0.040 to 0.060)
# Clear space above the tall bars and below the baseline in a line set in the font: at least
# 0.040 in, so that lines above and below keep their distance from the code.
CLEARANCE = 550    # 0.0417 in

# Each bar stands on the baseline, centred in its position, so the space between two bars is
# the same within a glyph and across glyphs: 336 units, 0.025 in (0.012 to 0.040).
BAR_LEFT = (PITCH - BAR_WIDTH) // 2

# The POSTNET digit code: a digit's five bars, 1 tall and 0 short, weights 7 4 2 1 0.
DIGIT_BARS = {
    "0": "11000", "1": "00011", "2": "00101", "3": "00110", "4": "01001",
    "5": "01010", "6": "01100", "7": "10001", "8": "10010", "9": "10100",
}
DIGIT_NAMES = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]

FAMILY = "Torvelin POSTNET"
POSTSCRIPT_NAME = "TorvelinPOSTNET-Regular"
LICENCE = ("This font is licensed under the MIT License: permission is granted, free of charge, "
           "to use, copy, modify, merge, publish, distribute, sublicense and sell copies of it, "
           "provided the copyright notice and this permission notice are included. It is "
           "provided as is, without warranty of any kind.")
LICENCE_URL = "https://opensource.org/licenses/MIT"

assert UNITS_PER_INCH == 13200
assert 20 <= UNITS_PER_INCH / PITCH <= 24
assert BAR_WIDTH * 1000 // UNITS_PER_INCH == 20 and TALL_BAR * 1000 // UNITS_PER_INCH == 125


def bars_glyph(pattern):
    """The glyph of a run of bars: one position per character, 1 tall and 0 short."""
    pen = TTGlyphPen(None)
    for position, bar in enumerate(pattern):
        left = position * PITCH + BAR_LEFT
        height = TALL_BAR if bar == "1" else SHORT_BAR
        # Clockwise: TrueType's direction for an outer contour.
        pen.moveTo((left, 0))
        pen.lineTo((left, height))
        pen.lineTo((left + BAR_WIDTH, height))
        pen.lineTo((left + BAR_WIDTH, 0))
        pen.closePath()
    return pen.glyph()


def hollow_box():
    """.notdef: an outlined box, which no reader can take for a bar."""
    pen = TTGlyphPen(None)
    outer = (100, 0, 1100, TALL_BAR)
    inner = (220, 120, 980, TALL_BAR - 120)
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


def build(version, epoch, output):
    glyphs = {".notdef": hollow_box(), "space": TTGlyphPen(None).glyph(),
              "s": bars_glyph("1"), "S": bars_glyph("1")}
    advances = {".notdef": 1200, "space": PITCH, "s": PITCH, "S": PITCH}
    cmap = {0x20: "space", ord("s"): "s", ord("S"): "S"}
    for digit, name in zip("0123456789", DIGIT_NAMES):
        glyphs[name] = bars_glyph(DIGIT_BARS[digit])
        advances[name] = 5 * PITCH
        cmap[ord(digit)] = name
    order = [".notdef", "space"] + DIGIT_NAMES + ["S", "s"]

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

    ascent, descent = TALL_BAR + CLEARANCE, -CLEARANCE
    builder.setupHorizontalHeader(ascent=ascent, descent=descent, lineGap=0)
    # Seconds from 1904, the font format's epoch, to 1970.
    mac_epoch = epoch + 2082844800
    major, minor = (int(part) for part in version.split(".")[:2])
    builder.setupHead(unitsPerEm=UNITS_PER_EM, fontRevision=major + minor / 1000,
                      created=mac_epoch, modified=mac_epoch, lowestRecPPEM=8)
    year = __import__("time").gmtime(epoch).tm_year
    builder.setupNameTable({
        "copyright": f"Copyright (c) {year} the Torvelin developers",
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": f"{POSTSCRIPT_NAME} {version}",
        "fullName": f"{FAMILY} Regular",
        "version": f"Version {major}.{minor:03d}",
        "psName": POSTSCRIPT_NAME,
        "manufacturer": "the Torvelin developers",
        "designer": "the Torvelin developers",
        "description": "POSTNET bar codes: set the font string that Torvelin shows at 12 pt.",
        "licenseDescription": LICENCE,
        "licenseInfoURL": LICENCE_URL,
    }, mac=False)
    builder.setupOS2(version=4, achVendID="TRVL", usWeightClass=400, usWidthClass=5,
                     fsType=0,  # installable: no embedding restrictions
                     fsSelection=0x0040 | 0x0080,  # REGULAR, USE_TYPO_METRICS
                     sTypoAscender=ascent, sTypoDescender=descent, sTypoLineGap=0,
                     usWinAscent=ascent, usWinDescent=-descent,
                     sxHeight=SHORT_BAR, sCapHeight=TALL_BAR,
                     ulUnicodeRange1=1,  # Basic Latin
                     ulCodePageRange1=1,  # Latin 1
                     usDefaultChar=0, usBreakChar=0x20, usMaxContext=0)
    builder.setupPost(isFixedPitch=0, underlinePosition=-CLEARANCE // 2, underlineThickness=100)
    builder.setupMaxp()
    # Grid-fit and smooth at every size: with no hinting instructions, each bar's edges fall
    # where the outline puts them.
    gasp = newTable("gasp")
    gasp.version = 1
    gasp.gaspRange = {0xFFFF: 0x000F}
    builder.font["gasp"] = gasp

    builder.font.recalcTimestamp = False  # the times above, not the time of the build
    builder.save(output)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--changelog", required=True)
    parser.add_argument("--output", required=True)
    options = parser.parse_args()
    build(options.version, build_epoch(options.changelog), options.output)


if __name__ == "__main__":
    main()
