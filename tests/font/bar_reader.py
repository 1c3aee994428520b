"""Reads a POSTNET bar code from an image, the way a scanner would, and measures it against the
postal dimensions. Written from the postal rules and the image alone: nothing here comes from
the font's builder, so a wrong number in the builder shows as a bar out of range.

    bars = find_bars(image)           # a grey-scale PIL image, dark bars on a light ground
    problems = measure(bars, dpi)     # [] when every dimension is within its range
    digits = decode(bars, dpi)        # the digits the bars stand for, check digit included
"""
from dataclasses import dataclass

# POSTNET's dimensions, in inches (USPS Publication 25, Domestic Mail Manual 708.4).
BAR_WIDTH = (0.015, 0.025)
TALL_BAR = (0.115, 0.135)
SHORT_BAR = (0.040, 0.060)
CLEAR_SPACE = (0.012, 0.040)   # between two bars
BARS_PER_HALF_INCH = (10, 12)  # 20 to 24 bars per inch, over any half inch
HALF_INCH = 0.5
# The five bars of a digit weigh 7, 4, 2, 1 and 0; the two tall ones add up to the digit, and
# 7 + 4 = 11 stands for 0.
WEIGHTS = (7, 4, 2, 1, 0)

DARK = 128  # a pixel darker than this is ink


@dataclass
class Bar:
    left: int    # first column, in pixels
    right: int   # one past the last column
    top: int     # first row
    bottom: int  # one past the last row: where the bar stands

    @property
    def width(self):
        return self.right - self.left

    @property
    def height(self):
        return self.bottom - self.top


def find_bars(image):
    """The bars of the image, left to right: each run of columns that hold ink."""
    grey = image.convert("L")
    width, height = grey.size
    # One byte a pixel, 1 for ink and 0 for the ground, read a column at a time.
    ink = grey.point(lambda value: 1 if value < DARK else 0).tobytes()
    bars = []
    run = None
    for x in range(width + 1):
        column = ink[x::width] if x < width else b""
        top = column.find(1)
        if top >= 0:
            bottom = column.rfind(1) + 1
            if run is None:
                run = Bar(x, x + 1, top, bottom)
            else:
                run.right = x + 1
                run.top = min(run.top, top)
                run.bottom = max(run.bottom, bottom)
        elif run is not None:
            bars.append(run)
            run = None
    return bars


def is_tall(bar, dpi):
    """Tall or short, by the height halfway between the two ranges."""
    return bar.height / dpi > (SHORT_BAR[1] + TALL_BAR[0]) / 2


def range_checker(problems):
    """within(what, value, (low, high)): adds to `problems` where the value is out of range."""
    def within(what, value, limits):
        low, high = limits
        if not low <= value <= high:
            problems.append(f"{what}: {value:.4f} is outside {low:g} to {high:.4g}")
    return within


def measure(bars, dpi):
    """Every dimension of the code against its postal range; a list of what is out of range."""
    problems = []
    within = range_checker(problems)

    if not bars:
        return ["no bars found"]
    for index, bar in enumerate(bars):
        within(f"bar {index + 1} width", bar.width / dpi, BAR_WIDTH)
        within(f"bar {index + 1} height", bar.height / dpi,
               TALL_BAR if is_tall(bar, dpi) else SHORT_BAR)
    for index in range(1, len(bars)):
        within(f"clear space before bar {index + 1}",
               (bars[index].left - bars[index - 1].right) / dpi, CLEAR_SPACE)
    # Bars per half inch, over every half inch that lies within the code.
    lefts = [bar.left / dpi for bar in bars]
    for start in lefts:
        if start + HALF_INCH <= lefts[-1]:
            count = sum(1 for left in lefts if start <= left < start + HALF_INCH)
            within(f"bars in the half inch from {start:.3f} in", count, BARS_PER_HALF_INCH)
    # One baseline: every bar stands on the same row, to the pixel.
    bottoms = {bar.bottom for bar in bars}
    if max(bottoms) - min(bottoms) > 1:
        problems.append(f"the bars stand on different rows: {sorted(bottoms)}")
    return problems


def decode(bars, dpi):
    """The digits the bars stand for, the check digit last. Raises ValueError where the bars
    are no POSTNET code: no frame bar at either end, a group without exactly two tall bars, or
    digits whose sum is no multiple of ten."""
    bits = "".join("1" if is_tall(bar, dpi) else "0" for bar in bars)
    if len(bits) < 7 or (len(bits) - 2) % 5 != 0:
        raise ValueError(f"{len(bits)} bars: not a frame bar, groups of five and a frame bar")
    if bits[0] != "1" or bits[-1] != "1":
        raise ValueError(f"no tall frame bar at both ends: {bits}")
    digits = ""
    for start in range(1, len(bits) - 1, 5):
        group = bits[start:start + 5]
        if group.count("1") != 2:
            raise ValueError(f"group {group} has not exactly two tall bars")
        value = sum(weight for weight, bit in zip(WEIGHTS, group) if bit == "1")
        digits += str(0 if value == 11 else value)
    if sum(int(digit) for digit in digits) % 10 != 0:
        raise ValueError(f"the digits {digits} do not add up to a multiple of ten")
    return digits
