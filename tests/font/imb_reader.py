"""Reads an Intelligent Mail barcode from an image, the way a scanner would, and measures it
against USPS-B-3200's dimensions. Written from the published rules and the image alone: nothing
here comes from the font's builder, so a wrong number in the builder shows as a bar out of
range.

    bars = bar_reader.find_bars(image)   # the same column reader as for POSTNET
    problems = measure(bars, dpi)        # [] when every dimension is within its range
    letters = decode(bars)               # the 65 letters, A D F T, that the bars stand for
"""

import bar_reader

# USPS-B-3200 §2.3.1 and Figure 6, in inches. For the ascender and descender bar (the tracker
# with one extender) the stricter of the two published lower limits, 0.083.
BARS = 65
BAR_WIDTH = (0.015, 0.025)
PITCH = (1 / 24, 1 / 20)  # 20 to 24 bars per inch
CLEAR_SPACE = (0.012, 0.040)
FULL_BAR = (0.125, 0.165)
TRACKER = (0.039, 0.057)
EXTENDED_BAR = (0.083, 0.111)

# A bar's end more than this many pixels past the tracker's edge is an extender.
TOLERANCE = 2


def tracker_of(bars):
    """The tracker band, (top, bottom) in rows: the part that every bar has. A bar without an
    ascender starts at its top, one without a descender ends at its bottom."""
    return max(bar.top for bar in bars), min(bar.bottom for bar in bars)


def kinds(bars):
    """For each bar, whether it has an ascender and a descender."""
    top, bottom = tracker_of(bars)
    return [(bar.top < top - TOLERANCE, bar.bottom > bottom + TOLERANCE) for bar in bars]


def measure(bars, dpi):
    """Every dimension of the code against its range; a list of what is out of range."""
    problems = []
    within = bar_reader.range_checker(problems)

    if len(bars) != BARS:
        return [f"{len(bars)} bars, not {BARS}"]
    top, bottom = tracker_of(bars)
    within("tracker height", (bottom - top) / dpi, TRACKER)
    for index, (bar, (ascender, descender)) in enumerate(zip(bars, kinds(bars))):
        number = index + 1
        within(f"bar {number} width", bar.width / dpi, BAR_WIDTH)
        if ascender and descender:
            within(f"bar {number} (full) height", bar.height / dpi, FULL_BAR)
        elif ascender or descender:
            within(f"bar {number} (one extender) height", bar.height / dpi, EXTENDED_BAR)
        # Every bar holds the whole tracker band, to the pixel.
        if bar.top > top + 1 or bar.bottom < bottom - 1:
            problems.append(f"bar {number} does not cover the tracker band")
    for index in range(1, len(bars)):
        within(f"clear space before bar {index + 1}",
               (bars[index].left - bars[index - 1].right) / dpi, CLEAR_SPACE)
    within("pitch", (bars[-1].left - bars[0].left) / (len(bars) - 1) / dpi, PITCH)
    return problems


def decode(bars):
    """The letters the bars stand for: F full, A ascender, D descender, T tracker only."""
    if len(bars) != BARS:
        raise ValueError(f"{len(bars)} bars, not {BARS}")
    return "".join("F" if up and down else "A" if up else "D" if down else "T"
                   for up, down in kinds(bars))
