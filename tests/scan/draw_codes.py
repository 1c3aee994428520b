"""Draws bar codes with chosen dimensions, for the scanner's tests: each bar a rectangle of ink,
drawn four times finer and averaged down so that its edges are gray as a scan's are. Written
from the postal dimensions alone; nothing here comes from the fonts.

    sheet = Sheet(8.5, 11, dpi=600)
    sheet.imb(1.0, 1.0, letters)                       # 65 letters of A, D, F and T
    sheet.postnet(1.0, 2.0, "12345678900", check=5)    # the digits and the check digit
    sheet.image.save("page.png", dpi=(600, 600))
    labels = label_sheet(300, 10, lambda index: letters)   # 20 labels on a Letter sheet
"""
from dataclasses import dataclass

from PIL import Image, ImageChops, ImageDraw

FINE = 4  # each pixel drawn as FINE x FINE before it is averaged

# POSTNET's digit code, 1 tall and 0 short, as published.
POSTNET = ("11000", "00011", "00101", "00110", "01001",
           "01010", "01100", "10001", "10010", "10100")


@dataclass
class Dimensions:
    """A code's dimensions in inches; the defaults are the nominal ones."""
    width: float = 0.020
    pitch: float = 1 / 22
    full: float = 0.145      # IMb: a full bar; POSTNET: a tall bar
    tracker: float = 0.048   # IMb: the tracker; POSTNET: a short bar
    # IMb: how far the ascender and descender reach past the tracker, (full - tracker) / 2.
    extender: float | None = None

    def reach(self):
        return (self.full - self.tracker) / 2 if self.extender is None else self.extender


class Sheet:
    """A white page of `width` by `height` inches at `dpi`."""

    def __init__(self, width, height, dpi):
        self.dpi = dpi
        self.image = Image.new("L", (round(width * dpi), round(height * dpi)), 255)

    def _bars(self, x, y, bars, dimensions, tall):
        """Draws bars from (x, y) inches, the top of the tallest bar: each bar a (top, bottom)
        pair in inches down from there."""
        scale = self.dpi * FINE
        left_px = int(x * self.dpi) - 2
        top_px = int(y * self.dpi) - 2
        count = len(bars)
        tile_width = int((count * dimensions.pitch + 0.1) * self.dpi) + 4
        tile_height = int((tall + 0.1) * self.dpi) + 4
        tile = Image.new("L", (tile_width * FINE, tile_height * FINE), 255)
        draw = ImageDraw.Draw(tile)
        for index, (top, bottom) in enumerate(bars):
            left = (x + index * dimensions.pitch) * scale - left_px * FINE
            draw.rectangle([round(left), round((y + top) * scale) - top_px * FINE,
                            round(left + dimensions.width * scale) - 1,
                            round((y + bottom) * scale) - top_px * FINE - 1], fill=0)
        small = tile.resize((tile_width, tile_height), Image.BOX)
        region = self.image.crop((left_px, top_px, left_px + tile_width, top_px + tile_height))
        self.image.paste(ImageChops.darker(region, small), (left_px, top_px))

    def imb(self, x, y, letters, dimensions=None):
        """The Intelligent Mail barcode of `letters`, its first bar's top-left corner at (x, y)
        inches when the first bar has an ascender."""
        d = dimensions or Dimensions()
        reach = d.reach()
        bars = []
        for letter in letters:
            top = 0 if letter in "AF" else reach
            bottom = reach + d.tracker + (reach if letter in "DF" else 0)
            bars.append((top, bottom))
        self._bars(x, y, bars, d, 2 * reach + d.tracker)

    def postnet(self, x, y, digits, dimensions=None):
        """A POSTNET code of `digits` (the check digit included), its frame bar's top at y."""
        self.postnet_bars(x, y, "1" + "".join(POSTNET[int(digit)] for digit in digits) + "1",
                          dimensions)

    def postnet_bars(self, x, y, pattern, dimensions=None):
        """POSTNET's bars as `pattern` gives them, 1 tall and 0 short, the tall ones' tops at y."""
        d = dimensions or Dimensions(full=0.125, tracker=0.050)
        bars = [(0 if bar == "1" else d.full - d.tracker, d.full) for bar in pattern]
        self._bars(x, y, bars, d, d.full)

    def ink(self, x, y, width, height):
        """A block of ink, as a line of text or a label's edge would put there."""
        draw = ImageDraw.Draw(self.image)
        draw.rectangle([round(x * self.dpi), round(y * self.dpi),
                        round((x + width) * self.dpi) - 1, round((y + height) * self.dpi) - 1],
                       fill=0)


def label_sheet(dpi, rows, letters):
    """A Letter sheet of labels, 2 across and `rows` down from the top, each with an Intelligent
    Mail barcode and a line of address (a block of ink) below it: `letters(index)` gives the
    codes' letters, index 0 the top-left label, then across and down."""
    sheet = Sheet(8.5, 11, dpi)
    for row in range(rows):
        for column in range(2):
            sheet.imb(0.5 + column * 4.1, 0.6 + row * 1.0, letters(row * 2 + column))
            sheet.ink(0.5 + column * 4.1, 0.85 + row * 1.0, 2.5, 0.1)
    return sheet
