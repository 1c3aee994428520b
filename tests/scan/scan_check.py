#!/usr/bin/env python3
"""The scanner, run as a user runs it: images that this script draws with chosen dimensions
(draw_codes.py), saved as PNG or JPEG files, read by `torvelin --scan`, and every line of its
screen checked against what was drawn: the data, where the code is, each measurement within a
small margin of the drawn dimension, the verdict and the exit status.

usage: scan_check.py check PROGRAM [CASE ...]
       scan_check.py bench PROGRAM     a Letter page at 600 dpi with 20 labels, timed (a report)
"""
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_codes import POSTNET as POSTNET_DIGITS, Dimensions, Sheet, label_sheet  # noqa: E402

# B-3200's example 4 (tracking code 01234567094987654321, routing 01234567891).
EXAMPLE_4 = "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"
EXAMPLE_4_READS = "01 234 567094 987654321 01234 5678 91"
# 24930345135866566305 61174810286: a code whose nearest other codes are far enough for a wrong
# letter 10 (its D printed as an A) to be mended.
MENDABLE = "ADDDDATFFDDATTAFDDADFFATFFFTFDFATATTTATTTDDDDDAFTAAADATDFFFADTFFT"
MENDABLE_READS = "24 930 345135 866566305 61174 8102 86"
ZIP_DIGITS = "123456789005"  # 12345-6789 00 and its check digit, 5 (45 + 5 = 50)


def encoded(program, data):
    """The 65 letters of `data` from the program's own encoder, which its tests hold to the
    published examples."""
    screen = subprocess.run([program, "--imb", data], check=True, capture_output=True).stdout
    return re.search(rb"^   ([ADFT]{65})\r?$", screen, re.M).group(1).decode()


def readable(digits):
    """The human-readable form of 20 to 31 digits."""
    long_mid = digits[5] == "9"
    cuts = [2, 5, 14 if long_mid else 11, 20, 25, 29, 31]
    fields, start = [], 0
    for cut in cuts:
        if cut <= len(digits):
            fields.append(digits[start:cut])
            start = cut
    return " ".join(fields)


def run(program, path, *options):
    done = subprocess.run([program, "--scan", *options, path], capture_output=True)
    screen = done.stdout.decode("cp437")
    # The fit rule ends a line between pieces, and a colon stays with the word before it.
    expect(not re.search(r"^:", screen, re.M), f"a line starts with a colon: {screen}")
    return done.returncode, screen, done.stderr.decode("utf-8")


CODE_LINE = re.compile(r"^   (IMb|POSTNET) at ([\d.]+), ([\d.]+) (in|px)(, upside down)?: (.+)$")
UNREADABLE = re.compile(r"^   a bar code at ([\d.]+), ([\d.]+) (in|px) could not be read:(.*)$")


def parse(screen):
    """Each code's finding: kind, x, y, upside_down, data, and its measurements as one text."""
    lines = screen.replace("\r\n", "\n").split("\n")
    codes, index = [], 0
    while index < len(lines):
        line = lines[index]
        found = CODE_LINE.match(line)
        if found:
            measured = []
            index += 1
            while index < len(lines) and lines[index] != "":
                measured.append(lines[index].strip())
                index += 1
            codes.append({"kind": found[1], "x": float(found[2]), "y": float(found[3]),
                          "units": found[4], "upside_down": bool(found[5]), "data": found[6],
                          "measured": " ".join(measured)})
            continue
        found = UNREADABLE.match(line)
        if found:
            why = [found[4].strip()] if found[4].strip() else []
            index += 1
            while index < len(lines) and lines[index] != "":
                why.append(lines[index].strip())
                index += 1
            codes.append({"kind": None, "x": float(found[1]), "y": float(found[2]),
                          "why": " ".join(why)})
            continue
        index += 1
    return codes


def ranges(measured):
    """The measurements as {name: (smallest, largest)}."""
    values = {}
    for name in ("bar width", "full bars", "ascender and descender bars", "trackers",
                 "tall bars", "short bars"):
        found = re.search(re.escape(name) + r" ([\d.]+)(?: to ([\d.]+))? in", measured)
        if found:
            values[name] = (float(found[1]), float(found[2] or found[1]))
    found = re.search(r"([\d.]+) bars per inch", measured)
    if found:
        values["bars per inch"] = (float(found[1]),) * 2
    return values


def verdict(measured):
    if measured.endswith(": within every tolerance"):
        return []
    found = re.search(r": out of tolerance: (.+)$", measured)
    return found[1].split(", ") if found else None


class Failure(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failure(what)


def expect_dimensions(code, dimensions, margin, kind):
    """Every measurement within `margin` inches of what was drawn (a fiftieth of the pitch in
    bars per inch)."""
    values = ranges(code["measured"])
    if kind == "IMb":
        wanted = {"bar width": dimensions.width, "full bars": dimensions.full,
                  "ascender and descender bars": dimensions.tracker + dimensions.reach(),
                  "trackers": dimensions.tracker}
    else:
        wanted = {"bar width": dimensions.width, "tall bars": dimensions.full,
                  "short bars": dimensions.tracker}
    for name, size in wanted.items():
        expect(name in values, f"no {name} in {code['measured']!r}")
        smallest, largest = values[name]
        expect(size - margin <= smallest and largest <= size + margin,
               f"{name} {smallest} to {largest}, drawn {size:.4f} (margin {margin})")
    per_inch = values["bars per inch"][0]
    expect(abs(per_inch - 1 / dimensions.pitch) <= 0.2,
           f"{per_inch} bars per inch, drawn {1 / dimensions.pitch:.2f}")


# The cases: each draws a sheet and says what the scan must find.
def sheet_with(dpi, draw, width=5.0, height=3.0):
    sheet = Sheet(width, height, dpi)
    draw(sheet)
    return sheet


def imb_sheet(dpi, dimensions=None, x=1.0, y=1.0, letters=EXAMPLE_4):
    return sheet_with(dpi, lambda sheet: sheet.imb(x, y, letters, dimensions))


def postnet_sheet(dpi, digits=ZIP_DIGITS, dimensions=None):
    return sheet_with(dpi, lambda sheet: sheet.postnet(1.0, 1.0, digits, dimensions))


def rotated(sheet, degrees):
    sheet.image = sheet.image.rotate(degrees, resample=Image.BICUBIC, fillcolor=255)
    return sheet


def blurred(sheet, radius):
    sheet.image = sheet.image.filter(ImageFilter.GaussianBlur(radius))
    return sheet


def noisy(sheet, sigma, seed=43):
    """Gaussian noise of `sigma` gray levels added to every pixel, clipped at black and white,
    from a fixed seed: uniform random bytes turned into normal ones by the inverse of the normal
    distribution."""
    width, height = sheet.image.size
    normal = statistics.NormalDist(128, sigma)
    table = [min(255, max(0, round(normal.inv_cdf((byte + 0.5) / 256)))) for byte in range(256)]
    noise = Image.frombytes("L", (width, height), random.Random(seed).randbytes(width * height))
    sheet.image = ImageChops.add(sheet.image, noise.point(table), 1, -128)
    return sheet


def enlarged(sheet, factor):
    """The sheet at `factor` times its resolution, each pixel a square of them."""
    width, height = sheet.image.size
    sheet.image = sheet.image.resize((width * factor, height * factor), Image.NEAREST)
    sheet.dpi *= factor
    return sheet


def lit(sheet, least, down=False):
    """Light that falls off from full on the right (or the bottom) to `least` of it on the left
    (or the top), as a lamp to one side gives: each gray times the light."""
    width, height = sheet.image.size
    ramp = Image.linear_gradient("L").point(lambda v: round(255 * (least + (1 - least) * v / 255)))
    if not down:
        ramp = ramp.transpose(Image.Transpose.ROTATE_90).transpose(
            Image.Transpose.FLIP_LEFT_RIGHT)
    sheet.image = ImageChops.multiply(sheet.image, ramp.resize((width, height), Image.BILINEAR))
    return sheet


def faint(sheet, ink, paper):
    """Black printed as the gray `ink` and white as `paper`, the grays between scaled."""
    sheet.image = sheet.image.point(lambda v: round(ink + (paper - ink) * v / 255))
    return sheet


def one_code(kind, data, margin, dimensions=None, upside_down=False, position=None, bad=()):
    """The check of a screen with one code: read as `data`, in `margin`, with the verdict `bad`
    (the names out of tolerance)."""
    def check(status, screen, program):
        codes = parse(screen)
        expect(len(codes) == 1, f"{len(codes)} codes found")
        code = codes[0]
        expect(code["kind"] == kind, f"read as {code['kind']}")
        expect(code["data"] == data, f"read {code['data']!r}")
        expect(code["upside_down"] == upside_down, "upside down" if code["upside_down"] else
               "not upside down")
        if position:
            expect(abs(code["x"] - position[0]) <= 0.02 and abs(code["y"] - position[1]) <= 0.02,
                   f"at {code['x']}, {code['y']}")
        if dimensions is not None:
            expect_dimensions(code, dimensions, margin, kind)
        names = verdict(code["measured"])
        expect(names == list(bad), f"out of tolerance: {names}, expected {list(bad)}")
        # What breaks a limit is shown outside it, to the digit that decides.
        values = ranges(code["measured"])
        for name in names:
            if name in TOLERANCES and name in values:
                least, most = TOLERANCES[name]
                smallest, largest = values[name]
                expect(smallest < least or largest > most,
                       f"{name} {smallest} to {largest} shown within {least} to {most}")
        expect(status == (3 if bad else 0), f"status {status}")
    return check


IMB = Dimensions()
POSTNET = Dimensions(full=0.125, tracker=0.050)

# The postal tolerances, in inches (bars per inch as counted), as the screen shows them.
TOLERANCES = {"bar width": (0.015, 0.025), "bars per inch": (20, 24), "full bars": (0.125, 0.165),
              "ascender and descender bars": (0.083, 0.111), "trackers": (0.039, 0.057),
              "tall bars": (0.115, 0.135), "short bars": (0.040, 0.060)}


def twenty_codes(program):
    """A Letter page at 300 dpi with 20 labels, 2 across and 10 down, each a different code."""
    data = [f"00270123456{600000 + index:09d}{10001 + index // 2:05d}" for index in range(20)]
    return label_sheet(300, 10, lambda index: encoded(program, data[index])), data


def check_twenty(status, screen, program, data):
    codes = parse(screen)
    expect([code["data"] for code in codes] == [readable(digits) for digits in data],
           f"read {[code.get('data') for code in codes]}")
    expect(status == 0, f"status {status}")


CASES = {
    # Clean prints at both resolutions: the measurements to 0.002 in at 600 dpi, 0.004 at 300.
    "imb_600": (lambda p: imb_sheet(600), "png", one_code("IMb", EXAMPLE_4_READS, 0.002, IMB,
                                                          position=(1.0, 1.0))),
    "imb_300": (lambda p: imb_sheet(300), "png", one_code("IMb", EXAMPLE_4_READS, 0.004, IMB,
                                                          position=(1.0, 1.0))),
    "postnet_600": (lambda p: postnet_sheet(600), "png",
                    one_code("POSTNET", "12345-6789 00", 0.002, POSTNET, position=(1.0, 1.0))),
    "postnet_5_digits_300": (lambda p: postnet_sheet(300, "123455"), "png",
                             one_code("POSTNET", "12345", 0.004, POSTNET)),
    # Turned, blurred, noisy, and saved as JPEG at quality 70.
    "imb_rotated_3": (lambda p: rotated(imb_sheet(600), 3), "png",
                      one_code("IMb", EXAMPLE_4_READS, 0.002, IMB)),
    "imb_rotated_minus_5_300": (lambda p: rotated(imb_sheet(300), -5), "png",
                                one_code("IMb", EXAMPLE_4_READS, 0.004, IMB)),
    "imb_upside_down": (lambda p: rotated(imb_sheet(600), 180), "png",
                        one_code("IMb", EXAMPLE_4_READS, 0.002, IMB, upside_down=True)),
    "postnet_upside_down": (lambda p: rotated(postnet_sheet(300), 180), "png",
                            one_code("POSTNET", "12345-6789 00", 0.004, POSTNET,
                                     upside_down=True)),
    "imb_blurred": (lambda p: blurred(imb_sheet(600), 2), "png",
                    one_code("IMb", EXAMPLE_4_READS, 0.002, IMB)),
    "imb_noisy": (lambda p: noisy(imb_sheet(600), 24), "png",
                  one_code("IMb", EXAMPLE_4_READS, 0.002, IMB)),
    "imb_jpeg_70": (lambda p: imb_sheet(600), "jpeg",
                    one_code("IMb", EXAMPLE_4_READS, 0.002, IMB)),
    "postnet_blurred_noisy_jpeg_300": (lambda p: noisy(blurred(postnet_sheet(300), 1), 16),
                                       "jpeg", one_code("POSTNET", "12345-6789 00", 0.004,
                                                        POSTNET)),
    # Out of tolerance, one dimension at a time, each named in the verdict.
    "imb_bars_too_wide": (lambda p: imb_sheet(600, Dimensions(width=0.030)), "png",
                          one_code("IMb", EXAMPLE_4_READS, 0.002, Dimensions(width=0.030),
                                   bad=["bar width"])),
    "imb_bars_too_short": (lambda p: imb_sheet(600, Dimensions(full=0.110, tracker=0.036)),
                           "png", one_code("IMb", EXAMPLE_4_READS, 0.002,
                                           Dimensions(full=0.110, tracker=0.036),
                                           bad=["full bars", "ascender and descender bars",
                                                "trackers"])),
    "imb_pitch_too_tight": (lambda p: imb_sheet(600, Dimensions(pitch=1 / 26, width=0.018)),
                            "png", one_code("IMb", EXAMPLE_4_READS, 0.002,
                                            Dimensions(pitch=1 / 26, width=0.018),
                                            bad=["pitch"])),
    "postnet_short_bars_too_tall": (lambda p: postnet_sheet(600, ZIP_DIGITS,
                                                            Dimensions(full=0.125, tracker=0.070)),
                                    "png", one_code("POSTNET", "12345-6789 00", 0.002,
                                                    Dimensions(full=0.125, tracker=0.070),
                                                    bad=["short bars"])),
    # A bar 0.1354 in tall breaks the 0.135 in limit, and is shown to the digit that says so.
    "postnet_tall_bars_just_too_tall": (lambda p: postnet_sheet(600, ZIP_DIGITS,
                                                                Dimensions(full=0.1355,
                                                                           tracker=0.050)),
                                        "png", one_code("POSTNET", "12345-6789 00", 0.002,
                                                        Dimensions(full=0.1355, tracker=0.050),
                                                        bad=["tall bars"])),
    # At 4800 dpi a bar is wider than the tiles that ink is told from paper in.
    "imb_4800": (lambda p: enlarged(sheet_with(600, lambda sheet: sheet.imb(0.13, 0.1, EXAMPLE_4),
                                               3.2, 0.35), 8), "png",
                 one_code("IMb", EXAMPLE_4_READS, 0.002, IMB, position=(0.13, 0.1))),
    # Light, contrast and noise as cheap scanners and photos give them: every code read, and
    # measured to 0.002 in at 600 dpi and 0.004 in at 300. Bars 0.020 in wide blurred by 2
    # pixels at 300 dpi are measured up to 0.004 in wide: blur lightens a bar's middle too.
    "imb_light_50_to_100_across_300": (lambda p: lit(imb_sheet(300), 0.5), "png",
                                       one_code("IMb", EXAMPLE_4_READS, 0.004, IMB,
                                                position=(1.0, 1.0))),
    "postnet_light_50_to_100_across_600": (lambda p: lit(postnet_sheet(600), 0.5), "png",
                                           one_code("POSTNET", "12345-6789 00", 0.002, POSTNET)),
    "imb_light_50_to_100_down_600": (lambda p: lit(imb_sheet(600), 0.5, down=True), "png",
                                     one_code("IMb", EXAMPLE_4_READS, 0.002, IMB)),
    "imb_contrast_40_light_600": (lambda p: faint(imb_sheet(600), 215, 255), "png",
                                  one_code("IMb", EXAMPLE_4_READS, 0.002, IMB)),
    "imb_contrast_40_dark_300": (lambda p: faint(imb_sheet(300), 100, 140), "png",
                                 one_code("IMb", EXAMPLE_4_READS, 0.004, IMB)),
    "postnet_contrast_40_300": (lambda p: faint(postnet_sheet(300), 160, 200), "png",
                                one_code("POSTNET", "12345-6789 00", 0.004, POSTNET)),
    "imb_noise_40_600": (lambda p: noisy(imb_sheet(600), 40), "png",
                         one_code("IMb", EXAMPLE_4_READS, 0.002, IMB)),
    "imb_noise_40_300": (lambda p: noisy(imb_sheet(300), 40), "png",
                         one_code("IMb", EXAMPLE_4_READS, 0.004, IMB)),
    "postnet_noise_40_600": (lambda p: noisy(postnet_sheet(600), 40), "png",
                             one_code("POSTNET", "12345-6789 00", 0.002, POSTNET)),
    "imb_blur_2_300": (lambda p: blurred(imb_sheet(300), 2), "png",
                       one_code("IMb", EXAMPLE_4_READS, 0.004, IMB)),
    "postnet_blur_2_300": (lambda p: blurred(postnet_sheet(300), 2), "png",
                           one_code("POSTNET", "12345-6789 00", 0.004, POSTNET)),
    "imb_jpeg_20_300": (lambda p: imb_sheet(300), "jpeg 20",
                        one_code("IMb", EXAMPLE_4_READS, 0.004, IMB)),
    "imb_jpeg_20_600": (lambda p: imb_sheet(600), "jpeg 20",
                        one_code("IMb", EXAMPLE_4_READS, 0.002, IMB)),
    "postnet_jpeg_20_300": (lambda p: postnet_sheet(300), "jpeg 20",
                            one_code("POSTNET", "12345-6789 00", 0.004, POSTNET)),
    "imb_clear_space_left_and_below": (
        lambda p: sheet_with(600, lambda sheet: (sheet.imb(1.0, 1.0, EXAMPLE_4),
                                                 sheet.ink(0.5, 1.0, 0.45, 0.145),
                                                 sheet.ink(1.0, 1.16, 2.0, 0.1))),
        "png", one_code("IMb", EXAMPLE_4_READS, 0.002, IMB,
                        bad=["clear space below", "clear space left"])),
}


def check_cases(program, names, work):
    failed = []
    for name in names or CASES:
        draw, kind, check = CASES[name]
        sheet = draw(program)
        jpeg = kind.startswith("jpeg")
        path = os.path.join(work, f"{name}.{'jpg' if jpeg else 'png'}")
        if jpeg:
            # "jpeg" at quality 70, or "jpeg N" at quality N.
            quality = int(kind.split()[1]) if " " in kind else 70
            sheet.image.save(path, quality=quality, dpi=(sheet.dpi, sheet.dpi))
        else:
            sheet.image.save(path, dpi=(sheet.dpi, sheet.dpi))
        status, screen, errors = run(program, path)
        try:
            expect(errors == "", f"standard error: {errors!r}")
            check(status, screen, program)
            print(f"ok {name}")
        except Failure as failure:
            print(f"FAILED {name}: {failure}\n{screen}")
            failed.append(name)
    return failed


def check_other(program, work):
    """The page of 20 labels; no code; no resolution; damage; refused commands."""
    failed = []

    def case(name, test):
        try:
            test()
            print(f"ok {name}")
        except Failure as failure:
            print(f"FAILED {name}: {failure}")
            failed.append(name)

    def twenty():
        sheet, data = twenty_codes(program)
        path = os.path.join(work, "twenty.png")
        sheet.image.save(path, dpi=(300, 300))
        status, screen, _ = run(program, path)
        check_twenty(status, screen, program, data)

    def no_code():
        sheet = sheet_with(300, lambda sheet: (sheet.ink(1, 1, 2, 0.1), sheet.ink(1, 1.3, 1.5,
                                                                                   0.1)))
        path = os.path.join(work, "no code.png")
        sheet.image.save(path, dpi=(300, 300))
        status, screen, _ = run(program, path)
        expect(status == 3 and "   No bar code was found in the image.\r\n" in screen,
               f"status {status}: {screen!r}")

    def no_resolution():
        path = os.path.join(work, "no-dpi.png")
        imb_sheet(600).image.save(path)
        status, screen, _ = run(program, path)
        codes = parse(screen)
        expect(status == 0 and len(codes) == 1 and codes[0]["units"] == "px" and
               (codes[0]["x"], codes[0]["y"]) == (600.0, 600.0) and
               "give it with --dpi" in screen, f"without a resolution: {screen}")
        status, screen, _ = run(program, path, "--dpi", "600")
        codes = parse(screen)
        expect(status == 0 and codes[0]["units"] == "in" and
               verdict(codes[0]["measured"]) == [], f"with --dpi 600: {screen}")

    def cut_by_edge():
        # The image ends 0.010 in short of the bars' far ends: through an IMb's descenders (the
        # full bars show 0.135 in of their 0.145), through a POSTNET code's tall bars from above
        # (0.120 in of 0.125). What the image holds is measured, said to be cut, and never taken
        # as within the tolerances, though 0.135 and 0.120 in are.
        for kind, draw, box, name, shown in [
            ("IMb", lambda sheet: sheet.imb(1.0, 0.45, EXAMPLE_4), (0, 0, 5.0, 0.585),
             "full bars", 0.135),
            ("POSTNET", lambda sheet: sheet.postnet(1.0, 0.5, ZIP_DIGITS), (0, 0.505, 5.0, 1.0),
             "tall bars", 0.120),
        ]:
            sheet = sheet_with(600, draw)
            path = os.path.join(work, f"cut-{kind}.png")
            sheet.image.crop(tuple(round(side * 600) for side in box)).save(path, dpi=(600, 600))
            status, screen, _ = run(program, path)
            codes = parse(screen)
            expect(status == 3 and len(codes) == 1 and codes[0]["kind"] == kind,
                   f"{kind}: status {status}: {screen}")
            measured = codes[0]["measured"]
            smallest, largest = ranges(measured)[name]
            expect(shown - 0.002 <= smallest and largest <= shown + 0.002 and
                   "in, cut by the image's edge (" in measured and
                   "bars cut by the image's edge" in verdict(measured), f"{kind}: {measured}")

    def damaged():
        # Letter 10 of the mendable code, a D, printed as an A: read, and the bar named; bar 30
        # of example 4 left out: no code read, only rows of bars that could not be; a wrong
        # check digit.
        mended = MENDABLE[:9] + "A" + MENDABLE[10:]
        sheet = sheet_with(600, lambda sheet: (sheet.imb(1.0, 0.5, mended),
                                               sheet.imb(1.0, 1.2, EXAMPLE_4[:29]),
                                               sheet.imb(1.0 + 30 / 22, 1.2, EXAMPLE_4[30:]),
                                               sheet.postnet(1.0, 2.0, "123456789004")))
        path = os.path.join(work, "damaged.png")
        sheet.image.save(path, dpi=(600, 600))
        status, screen, _ = run(program, path)
        codes = parse(screen)
        expect(status == 3 and [code["kind"] for code in codes] == ["IMb", None, None, None],
               f"status {status}: {screen}")
        expect(codes[0]["data"] == MENDABLE_READS and
               verdict(codes[0]["measured"]) == ["1 bar that reads wrong"], codes[0])
        expect(all("bars: an Intelligent Mail barcode has 65" in code["why"]
                   for code in codes[1:3]), codes[1:3])
        expect(codes[3]["why"] == "the check digit is 4; for 12345-6789 00 it should be 5",
               codes[3]["why"])

    def unreadable():
        # Rows of bars that are no code, each with why: POSTNET's count of bars all tall, a short
        # frame bar, a digit of three tall bars; an Intelligent Mail barcode's count all
        # trackers, and example 4 with its first eight letters changed.
        inner = "".join(POSTNET_DIGITS[int(digit)] for digit in ZIP_DIGITS)
        changed = "TTAADDFF" + EXAMPLE_4[8:]
        sheet = sheet_with(600, lambda sheet: (sheet.postnet_bars(1.0, 0.5, "1" * 62),
                                               sheet.postnet_bars(1.0, 1.0, "0" + inner + "1"),
                                               sheet.postnet_bars(1.0, 1.5,
                                                                  "1" + "11100" + inner[5:] + "1"),
                                               sheet.imb(1.0, 2.0, "T" * 65),
                                               sheet.imb(1.0, 2.5, changed)), height=3.2)
        path = os.path.join(work, "unreadable.png")
        sheet.image.save(path, dpi=(600, 600))
        status, screen, _ = run(program, path)
        codes = parse(screen)
        expect(status == 3, f"status {status}")
        expect([code.get("why") for code in codes] == [
            "its bars are all of one height",
            "a POSTNET code starts and ends with a tall bar",
            "bars 2 to 6 are no POSTNET digit",
            "its bars do not reach the heights of an Intelligent Mail barcode's",
            "its bars do not read as an Intelligent Mail barcode: damaged beyond what two "
            "corrections can mend"], screen)

    def over_sixty():
        # 62 codes: 60 read, each right and once, and the other two counted.
        sheet = Sheet(8.5, 11, 300)
        data = [f"00270123456{700000 + index:09d}" for index in range(62)]
        for index, digits in enumerate(data):
            sheet.imb(0.5 + index % 2 * 4.1, 0.3 + index // 2 * 0.33, encoded(program, digits))
        path = os.path.join(work, "sixty-two.png")
        sheet.image.save(path, dpi=(300, 300))
        status, screen, _ = run(program, path)
        codes = parse(screen)
        read = [code.get("data") for code in codes]
        expect(len(read) == 60 and len(set(read)) == 60 and
               set(read) <= {readable(digits) for digits in data}, f"read {read}")
        expect("   2 more rows of bars were found and not read: at most 60 are.\r\n" in screen and
               status == 3, f"status {status}: {screen[-300:]!r}")

    def refused():
        text = os.path.join(work, "notes.txt")
        with open(text, "w", encoding="utf-8") as file:
            file.write("not an image\n")
        named = os.path.join(work, "scan été 2.png")
        imb_sheet(300).image.save(named, dpi=(300, 300))
        for options, status, message in [
            ([], 2, "torvelin: --scan: no file: give a PNG or JPEG file: torvelin --scan FILE"),
            ([os.path.join(work, "missing.png")], 2,
             f"torvelin: --scan: cannot open {os.path.join(work, 'missing.png')}: "
             "No such file or directory"),
            ([text], 2, f"torvelin: --scan: {text} is not a PNG or JPEG file"),
            (["--dpi", "x", named], 2, "torvelin: --scan: --dpi takes the resolution, a whole "
             "number, after a blank: torvelin --scan --dpi 600 FILE"),
            (["--DPI", "20", named], 2,
             "torvelin: --scan: --dpi takes a resolution from 50 to 9600 dots per inch"),
            # Just below the least taken, and just above the most.
            (["--dpi", "49", named], 2,
             "torvelin: --scan: --dpi takes a resolution from 50 to 9600 dots per inch"),
            (["--dpi", "9601", named], 2,
             "torvelin: --scan: --dpi takes a resolution from 50 to 9600 dots per inch"),
            # --dpi and its number run together; a name longer than a name can be, cut to its
            # first 60 bytes in the reason.
            (["--dpi600", named], 2, "torvelin: --scan: --dpi takes the resolution, a whole "
             "number, after a blank: torvelin --scan --dpi 600 FILE"),
            (["x" * 4097], 2, f"torvelin: --scan: cannot open {'x' * 60}...: the file name is "
             "longer than 4,096 bytes"),
        ]:
            done = subprocess.run([program, "--scan", *options], capture_output=True)
            expect((done.returncode, done.stdout, done.stderr.decode()) ==
                   (status, b"", message + "\n"),
                   f"{options}: {done.returncode} {done.stderr.decode()!r}")
        # A name's control characters reach the terminal as question marks, one for each: C0 and
        # DEL, U+0080 to U+009F (U+009B opens a control sequence as ESC [ does) and a byte 0x80 to
        # 0x9F that is no part of a UTF-8 character; a character whose UTF-8 holds such a byte
        # (ě is C4 9B, — is E2 80 94) is shown as it is.
        for name, shown in [
            (b"scan\x1b[2J\x7f.png", b"scan?[2J?.png"),
            (b"scan\xc2\x9b2J\xc2\x80\xc2\x9f.png", b"scan?2J??.png"),
            (b"scan\x9b2J\x80.png", b"scan?2J?.png"),
            (b"scan\xe2\x80x\xc2.png", b"scan\xe2?x\xc2.png"),
            ("ě—\u00a0📬.png".encode(), "ě—\u00a0📬.png".encode()),
            # Cut after 60 bytes between characters: 59 bytes and a 2-byte character.
            (b"x" * 59 + b"\xc4\x9b" * 2, b"x" * 59 + b"..."),
            (b"x" * 58 + b"\xc4\x9b" * 2, b"x" * 58 + b"\xc4\x9b..."),
        ]:
            done = subprocess.run([program, "--scan", name], capture_output=True, cwd=work)
            expect((done.returncode, done.stdout, done.stderr) ==
                   (2, b"", b"torvelin: --scan: cannot open " + shown +
                    b": No such file or directory\n"),
                   f"{name!r}: {done.returncode} {done.stderr!r}")
        # Dots of 3 by 3 pixels, 5 apart, 2,000 by 2,000 pixels: 160,000 marks, more than a
        # mark every 64 pixels and 65,536 more.
        dotted = os.path.join(work, "dots.png")
        dots = (b"\0\0\0\xff\xff" * 400 * 3 + b"\xff" * 2000 * 2) * 400
        Image.frombytes("L", (2000, 2000), dots).save(dotted, dpi=(600, 600))
        done = subprocess.run([program, "--scan", dotted], capture_output=True)
        expect((done.returncode, done.stdout, done.stderr.decode()) ==
               (2, b"", f"torvelin: --scan: {dotted} has too many marks to search: scan it again "
                "on white, in gray, without \"auto enhance\"\n"),
               f"dots: {done.returncode} {done.stderr.decode()!r}")
        status, screen, _ = run(program, named)
        expect(status == 0 and len(parse(screen)) == 1, f"a name with blanks: {screen}")
        # In double quotes, as a Windows command line keeps them.
        status, screen, _ = run(program, f'"{named}"')
        expect(status == 0 and len(parse(screen)) == 1, f"a name in quotes: {screen}")
        # The least and the most resolution taken: the code drawn 1 in from the corner at 300
        # dpi stands 300 / 50 = 6 in from it at 50 dpi, 300 / 9600 = 0.03 in at 9600 (and is
        # out of tolerance at either, as its sizes scale alike).
        for dpi, place in [("50", 6.0), ("9600", 0.03)]:
            status, screen, _ = run(program, named, "--dpi", dpi)
            codes = parse(screen)
            expect(status == 3 and len(codes) == 1 and codes[0]["data"] == EXAMPLE_4_READS and
                   codes[0]["units"] == "in" and (codes[0]["x"], codes[0]["y"]) == (place, place),
                   f"--dpi {dpi}: {screen}")

    case("twenty_labels", twenty)
    case("no_code", no_code)
    case("no_resolution", no_resolution)
    case("cut_by_edge", cut_by_edge)
    case("damaged", damaged)
    case("unreadable", unreadable)
    case("over_sixty", over_sixty)
    case("refused_commands", refused)
    return failed


def bench(program, work):
    """A Letter page at 600 dpi with 20 labels: the time the command takes, best of three."""
    sheet = label_sheet(600, 10, lambda index: EXAMPLE_4)
    path = os.path.join(work, "letter-600.png")
    sheet.image.save(path, dpi=(600, 600))
    times = []
    for _ in range(3):
        start = time.perf_counter()
        status, screen, _ = run(program, path)
        times.append(time.perf_counter() - start)
    print(f"{len(parse(screen))} codes, status {status}: {min(times):.3f} s "
          f"(a Letter page, 5100 x 6600 pixels)")


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("check", "bench"):
        raise SystemExit(__doc__)
    program = os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        if sys.argv[1] == "bench":
            bench(program, work)
            return
        names = sys.argv[3:]
        failed = check_cases(program, [name for name in names if name in CASES], work)
        if not names:
            failed += check_other(program, work)
    if failed:
        raise SystemExit(f"failed: {', '.join(failed)}")


if __name__ == "__main__":
    main()
