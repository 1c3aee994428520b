#!/usr/bin/env python3
"""The image files that `torvelin --scan` reads, as anyone may hand them over: damaged, cut
short, too large, no file at all (a device, a FIFO, a folder), transparent, with a resolution
across that differs from the one down, or turned by their Exif orientation. Each file is made
here with Pillow; each run's status, standard output and standard error are checked.

usage: file_check.py check PROGRAM [CASE ...]
       file_check.py seeds FOLDER     writes small PNG and JPEG files, the fuzz target's seeds
       file_check.py files FOLDER     writes files to read (read-*) and to refuse (refused-*), for
                                      another platform's program to be checked against this one
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_codes import Sheet  # noqa: E402
from scan_check import (EXAMPLE_4, EXAMPLE_4_READS, IMB, Failure, expect,  # noqa: E402
                        expect_dimensions, parse, verdict)

# Pillow's own tag numbers: Exif's Orientation, and the transposition that shows a stored image
# as each orientation says (as Pillow's ImageOps.exif_transpose turns it); every one is its own
# inverse but the quarter turns, 6 and 8, which are each other's.
ORIENTATION = 0x0112
SHOWN_BY = {2: Image.Transpose.FLIP_LEFT_RIGHT, 3: Image.Transpose.ROTATE_180,
            4: Image.Transpose.FLIP_TOP_BOTTOM, 5: Image.Transpose.TRANSPOSE,
            6: Image.Transpose.ROTATE_270, 7: Image.Transpose.TRANSVERSE,
            8: Image.Transpose.ROTATE_90}
STORED_BY = {**SHOWN_BY, 6: Image.Transpose.ROTATE_90, 8: Image.Transpose.ROTATE_270}


def run(program, *arguments, timeout=60):
    done = subprocess.run([program, "--scan", *arguments], capture_output=True, timeout=timeout)
    return done.returncode, done.stdout.decode("cp437"), done.stderr.decode("utf-8")


def refused(program, path, message):
    """A refusal: status 2, nothing on standard output, the one line given on standard error."""
    status, screen, errors = run(program, path)
    expect((status, screen, errors) == (2, "", f"torvelin: --scan: {message}\n"),
           f"{path}: status {status}, {screen!r}, {errors!r}")


def refused_starting(program, path, start):
    status, screen, errors = run(program, path)
    expect(status == 2 and screen == "" and errors.startswith(f"torvelin: --scan: {start}") and
           errors.count("\n") == 1 and errors.endswith("\n"),
           f"{path}: status {status}, {screen!r}, {errors!r}")


def one_imb(program, path, margin, dimensions=IMB, position=(1.0, 1.0), bad=()):
    status, screen, errors = run(program, path)
    codes = parse(screen)
    expect(errors == "" and len(codes) == 1, f"{path}: {errors!r} {screen}")
    code = codes[0]
    expect(code["data"] == EXAMPLE_4_READS and not code["upside_down"], f"read {code}")
    expect(abs(code["x"] - position[0]) <= 0.02 and abs(code["y"] - position[1]) <= 0.02,
           f"at {code['x']}, {code['y']}")
    if dimensions is not None:
        expect_dimensions(code, dimensions, margin, "IMb")
    expect(verdict(code["measured"]) == list(bad), f"verdict {code['measured']}")
    expect(status == (3 if bad else 0), f"status {status}")


def imb_image(dpi=600):
    """Example 4 at (1, 1) in on a 5 by 3 in sheet, in gray."""
    sheet = Sheet(5.0, 3.0, dpi)
    sheet.imb(1.0, 1.0, EXAMPLE_4)
    return sheet.image


# Adam7's passes, as the PNG format defines them (its section 11.2): each takes every pixel from
# (x, y) on, every step across and down.
ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2))


def save_interlaced(image, path, dpi):
    """The image (gray, RGB or RGBA, 8 bits) as an interlaced PNG, which Pillow does not write:
    its IHDR says Adam7, and each pass's rows are stored with no filter."""
    channels = {"L": 1, "RGB": 3, "RGBA": 4}[image.mode]
    colour = {1: 0, 3: 2, 4: 6}[channels]
    width, height = image.size
    pixels = image.tobytes()
    data = bytearray()
    for left, top, across, down in ADAM7:
        for y in range(top, height, down):
            row = pixels[y * width * channels:(y + 1) * width * channels]
            picked = b"".join(row[x * channels:(x + 1) * channels]
                              for x in range(left, width, across))
            if picked:
                data += b"\0" + picked

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body)))

    per_metre = [round(value / 0.0254) for value in dpi]
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" +
                   chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 1)) +
                   chunk(b"pHYs", struct.pack(">IIB", *per_metre, 1)) +
                   chunk(b"IDAT", zlib.compress(bytes(data), 9)) + chunk(b"IEND", b""))


def white_png(path):
    Image.new("L", (100, 100), 255).save(path)


# The cases: each takes the program and a scratch folder.
def damaged_png(program, work):
    # Byte 43 is the first deflate block's header: with 6 or'ed in, its type is the reserved 3.
    path = os.path.join(work, "damaged.png")
    white_png(path)
    with open(path, "rb") as file:
        data = bytearray(file.read())
    data[43] |= 6
    with open(path, "wb") as file:
        file.write(data)
    refused(program, path, f"{path} cannot be decoded: IDAT: invalid block type (libpng)")


def cut_short(program, work):
    png, jpeg = os.path.join(work, "cut.png"), os.path.join(work, "cut.jpg")
    imb_image(300).save(png)
    imb_image(300).save(jpeg, quality=90)
    for path in (png, jpeg):
        with open(path, "rb") as file:
            data = file.read()
        with open(path, "wb") as file:
            file.write(data[:len(data) // 2])
    refused(program, png, f"{png} cannot be decoded: the file ends before its image does "
            "(libpng)")
    refused(program, jpeg, f"{jpeg} cannot be decoded: Premature end of JPEG file "
            "(libjpeg-turbo)")


def not_files(program, work):
    fifo = os.path.join(work, "no writer")
    os.mkfifo(fifo)
    # A FIFO that nobody writes to, a device that never ends, a folder: each refused at once
    # (the time limit only stops a run that would wait for ever).
    for path, what in ((fifo, "a pipe"), ("/dev/zero", "a device"), (work, "a folder")):
        status, screen, errors = run(program, path, timeout=20)
        expect((status, screen, errors) ==
               (2, "", f"torvelin: --scan: cannot read {path}: it is {what}, not a file\n"),
               f"{path}: status {status}, {screen!r}, {errors!r}")


def too_large_file(program, work):
    # A PNG signature and then nothing, 900 MB of it (a sparse file, which takes no disk): refused
    # with its size before any of it is read; 256 MiB, the largest read, is read.
    path = os.path.join(work, "large.png")
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n")
        file.truncate(900_000_000)
    refused(program, path, f"cannot read {path}: it is 900,000,000 bytes; an image file is read "
            "up to 268,435,456 (256 MiB)")
    with open(path, "r+b") as file:
        file.truncate(256 << 20)
    refused_starting(program, path, f"{path} cannot be decoded: ")


def with_size(path, width, height):
    """The file, a small PNG or JPEG, with its header saying `width` by `height` instead: the
    rest of it is never read when that is too large."""
    with open(path, "rb") as file:
        data = bytearray(file.read())
    if data.startswith(b"\x89PNG"):
        data[16:24] = struct.pack(">II", width, height)
        data[29:33] = struct.pack(">I", zlib.crc32(bytes(data[12:29])))
    else:
        at = 2
        while data[at + 1] not in (0xC0, 0xC1, 0xC2):  # the frame header, baseline or not
            at += 2 + struct.unpack(">H", data[at + 2:at + 4])[0]
        data[at + 5:at + 9] = struct.pack(">HH", height, width)
    with open(path, "wb") as file:
        file.write(data)


def too_many_pixels(program, work):
    # The largest side taken beside the smallest refused, across and down, and the most pixels
    # beside one more, in either format (a JPEG's sides stop at 65,535).
    for size, taken in (((65_500, 1), True), ((65_501, 1), False), ((1, 65_500), True),
                        ((1, 65_501), False), ((20_000, 15_000), True), ((20_001, 15_000), False),
                        ((70_000, 70_000), False)):
        for kind in ("png", "jpg"):
            path = os.path.join(work, f"{size[0]}x{size[1]}.{kind}")
            if kind == "jpg" and max(size) > 65_535:
                continue
            if taken and size[0] * size[1] < 1_000_000:
                Image.new("L", size, 255).save(path, **({"quality": 50} if kind == "jpg" else {}))
                status, screen, errors = run(program, path)
                expect(status == 3 and errors == "" and "No bar code was found" in screen,
                       f"{path}: status {status}, {errors!r}")
                continue
            Image.new("L", (8, 8), 255).save(path)
            if kind == "jpg":
                Image.new("L", (8, 8), 255).save(path, format="jpeg")
            with_size(path, *size)
            if taken:
                # Past the header: the decoder goes on to the pixels, which the file has not.
                refused_starting(program, path, f"{path} cannot be decoded: ")
            elif kind == "jpg" and max(size) > 65_500:
                # libjpeg-turbo's own limit, the same, in its own words.
                refused(program, path, f"{path} cannot be decoded: Maximum supported image "
                        "dimension is 65500 pixels (libjpeg-turbo)")
            else:
                refused(program, path, f"{path} cannot be decoded: it is {size[0]:,} x "
                        f"{size[1]:,} pixels; the most decoded is 65,500 x 65,500, 300,000,000 "
                        "in all")


def jpeg_memory(program, work):
    # A progressive JPEG keeps every coefficient, 2 bytes a sample: at 20,000 x 15,000 pixels,
    # 1.8 GB in full colour (4:4:4), over the 1 GiB that libjpeg-turbo may take, and refused
    # before any is taken; 900 MB at 4:2:0, which is taken (and then fails on the data, which
    # the file has not).
    for subsampling, taken in ((0, False), (2, True)):
        path = os.path.join(work, f"progressive-{subsampling}.jpg")
        Image.new("RGB", (16, 16), (255, 255, 255)).save(path, progressive=True,
                                                           subsampling=subsampling, quality=90)
        with_size(path, 20_000, 15_000)
        if taken:
            refused_starting(program, path, f"{path} cannot be decoded: Corrupt JPEG data")
        else:
            refused(program, path, f"{path} cannot be decoded: it needs more than the 1 GiB of "
                    "memory that a JPEG is decoded in")


def interlaced(program, work):
    # Adam7, whose passes each add to every row: read as the same image stored row by row, in
    # gray and in colour with transparency.
    for name, image in (("gray", imb_image()),
                        ("rgba", transparent_forms()["rgba"][0])):
        path = os.path.join(work, f"interlaced-{name}.png")
        save_interlaced(image, path, (600, 600))
        one_imb(program, path, 0.002)


def transparent_forms():
    """Ink as opacity on a transparent ground, as zint's PNG files are: in colour with alpha, in
    gray with alpha, and as a palette with a transparency for each entry; each with the options
    it is saved with. Black is what the pixels hold under the transparency."""
    ink = Image.eval(imb_image(), lambda gray: 255 - gray)
    black = Image.new("L", ink.size, 0)
    # The palette's entries all black, each as opaque as its number: 256 levels of ink.
    palette = ink.copy()
    palette.putpalette([0, 0, 0] * 256)
    return {
        "rgba": (Image.merge("RGBA", (black, black, black, ink)), {}),
        "la": (Image.merge("LA", (black, ink)), {}),
        "palette": (palette, {"transparency": bytes(range(256))}),
    }


def transparent(program, work):
    # On white, as a browser shows it, the code reads.
    for name, (image, options) in transparent_forms().items():
        path = os.path.join(work, f"transparent-{name}.png")
        image.save(path, dpi=(600, 600), **options)
        try:
            one_imb(program, path, 0.002)
        except Failure as failure:
            raise Failure(f"{name}: {failure}") from None


def squeezed(across, down, degrees=0):
    """Example 4 drawn at 600 dpi (turned by `degrees`), then kept at `across` and `down` dpi."""
    image = imb_image()
    if degrees:
        image = image.rotate(degrees, resample=Image.BICUBIC, fillcolor=255)
    width, height = image.size
    return image.resize((width * across // 600, height * down // 600), Image.BOX)


def two_resolutions(program, work):
    # Each direction measured at its own resolution, from a PNG's pHYs and from a JPEG's JFIF
    # density, either way round, up to three times as fine one way as the other, and a fax's
    # 204 by 196; to 0.004 in where the coarser is 300 dpi or finer, to a pixel below.
    for across, down, margin in ((600, 300, 0.004), (300, 600, 0.004), (600, 200, 0.005),
                                 (200, 600, 0.005), (204, 196, 0.005)):
        for kind in ("png", "jpg"):
            path = os.path.join(work, f"{across}x{down}.{kind}")
            squeezed(across, down).save(path, dpi=(across, down),
                                        **({"quality": 90} if kind == "jpg" else {}))
            try:
                one_imb(program, path, margin)
            except Failure as failure:
                raise Failure(f"{across} x {down} {kind}: {failure}") from None
    # Turned 3 degrees on the page, at 600 by 300: read, and measured as well. Pillow turns
    # anticlockwise about the sheet's middle, (2.5, 1.5) in, which takes the first bar's corner
    # from (1, 1) to here.
    turn = math.radians(3)
    corner = (2.5 - 1.5 * math.cos(turn) - 0.5 * math.sin(turn),
              1.5 + 1.5 * math.sin(turn) - 0.5 * math.cos(turn))
    path = os.path.join(work, "turned-600x300.png")
    squeezed(600, 300, 3).save(path, dpi=(600, 300))
    one_imb(program, path, 0.004, position=corner)
    # Drawn at 600 dpi both ways but tagged 600 by 300: every height is twice as tall by its
    # tag, and out of tolerance.
    path = os.path.join(work, "tagged.png")
    imb_image().save(path, dpi=(600, 300))
    one_imb(program, path, 0.004, dimensions=None, position=(1.0, 2.0),
            bad=["full bars", "ascender and descender bars", "trackers"])


def save_oriented(path, orientation):
    """Example 4 as it is shown (300 dpi across, 150 down), stored as the Exif orientation
    says, with the resolutions of the stored pixels: a quarter turn stores them the other way
    round."""
    shown = imb_image(300).resize((1500, 450), Image.BOX)
    stored = shown.transpose(STORED_BY[orientation]) if orientation > 1 else shown
    expect(orientation == 1 or stored.transpose(SHOWN_BY[orientation]).tobytes() ==
           shown.tobytes(), f"orientation {orientation}'s transposition")
    exif = Image.Exif()
    exif[ORIENTATION] = orientation
    stored.save(path, quality=95, dpi=(150, 300) if orientation >= 5 else (300, 150),
                exif=exif.tobytes())


def orientations(program, work):
    # Read where it is shown, the right way up, at each orientation.
    for orientation in range(1, 9):
        path = os.path.join(work, f"orientation-{orientation}.jpg")
        save_oriented(path, orientation)
        one_imb(program, path, 0.007)


CASES = {
    "damaged_png": damaged_png,
    "cut_short": cut_short,
    "not_files": not_files,
    "too_large_file": too_large_file,
    "too_many_pixels": too_many_pixels,
    "jpeg_memory": jpeg_memory,
    "transparent": transparent,
    "interlaced": interlaced,
    "two_resolutions": two_resolutions,
    "orientations": orientations,
}


def seeds(folder):
    """Small images for the fuzz target's image path: gray, colour, transparent, interlaced,
    16-bit and palette PNGs, and baseline, progressive, colour and Exif-turned JPEGs, each of a
    short row of bars."""
    os.makedirs(folder, exist_ok=True)
    sheet = Sheet(1.6, 0.4, 100)
    sheet.imb(0.1, 0.1, EXAMPLE_4[:30])
    gray = sheet.image
    ink = Image.eval(gray, lambda value: 255 - value)
    black = Image.new("L", gray.size, 0)
    exif = Image.Exif()
    exif[ORIENTATION] = 6
    files = {
        "gray.png": (gray, {"dpi": (100, 100)}),
        "rgb.png": (gray.convert("RGB"), {"dpi": (100, 50)}),
        "rgba.png": (Image.merge("RGBA", (black, black, black, ink)), {}),
        "la.png": (Image.merge("LA", (black, ink)), {}),
        "gray16.png": (gray.convert("I;16"), {}),
        "palette.png": (gray.convert("P"), {"transparency": 0}),
        "bilevel.png": (gray.convert("1"), {}),
        "gray.jpg": (gray, {"quality": 75, "dpi": (100, 100)}),
        "rgb.jpg": (gray.convert("RGB"), {"quality": 75}),
        "progressive.jpg": (gray.convert("RGB"), {"quality": 75, "progressive": True}),
        "turned.jpg": (gray.transpose(Image.Transpose.ROTATE_90),
                       {"quality": 75, "exif": exif.tobytes()}),
        "cmyk.jpg": (gray.convert("CMYK"), {"quality": 75}),
    }
    for name, (image, options) in files.items():
        image.save(os.path.join(folder, name), **options)
    save_interlaced(gray, os.path.join(folder, "interlaced.png"), (100, 100))
    save_interlaced(Image.merge("RGBA", (black, black, black, ink)),
                    os.path.join(folder, "interlaced-rgba.png"), (100, 100))


def files(folder):
    """The files that another platform's program must read as this one does (read-*), or refuse
    (refused-*): transparent, interlaced, of two resolutions, turned; damaged, cut short."""
    os.makedirs(folder, exist_ok=True)
    for name, (image, options) in transparent_forms().items():
        image.save(os.path.join(folder, f"read-transparent-{name}.png"), dpi=(600, 600),
                   **options)
    save_interlaced(transparent_forms()["rgba"][0],
                    os.path.join(folder, "read-interlaced-rgba.png"), (600, 600))
    squeezed(600, 300).save(os.path.join(folder, "read-600x300.png"), dpi=(600, 300))
    squeezed(600, 300).save(os.path.join(folder, "read-600x300.jpg"), dpi=(600, 300), quality=90)
    for orientation in (3, 6, 8):
        save_oriented(os.path.join(folder, f"read-orientation-{orientation}.jpg"), orientation)
    damaged = os.path.join(folder, "refused-damaged.png")
    white_png(damaged)
    with open(damaged, "r+b") as file:
        file.seek(43)
        byte = file.read(1)[0]
        file.seek(43)
        file.write(bytes([byte | 6]))
    cut = os.path.join(folder, "refused-cut.jpg")
    imb_image(300).save(cut, quality=90)
    with open(cut, "r+b") as file:
        file.truncate(os.path.getsize(cut) // 2)


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("check", "seeds", "files"):
        raise SystemExit(__doc__)
    if sys.argv[1] in ("seeds", "files"):
        (seeds if sys.argv[1] == "seeds" else files)(sys.argv[2])
        return
    program = os.path.abspath(sys.argv[2])
    failed = []
    # The files are named from the work folder, so that a message holds the whole name however
    # long the temporary folder's own name is (the program cuts a name after 60 bytes).
    with tempfile.TemporaryDirectory() as work:
        os.chdir(work)
        for name in sys.argv[3:] or CASES:
            folder = name
            os.mkdir(folder)
            try:
                CASES[name](program, folder)
                print(f"ok {name}")
            except (Failure, subprocess.TimeoutExpired) as failure:
                print(f"FAILED {name}: {failure}")
                failed.append(name)
    if failed:
        raise SystemExit(f"failed: {', '.join(failed)}")


if __name__ == "__main__":
    main()
