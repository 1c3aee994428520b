#!/usr/bin/env python3
"""Writes the web page: one HTML file that holds its style (with the two Regular faces, as
base64), its script (its parts joined in order, with the WebAssembly module as base64), and a
download link for each font family, a zip of its faces, with a Content-Security-Policy that
allows exactly that script and style.

usage: web_page.py --page PAGE.html --style PAGE.css --module MODULE.wasm --output OUTPUT.html
                   --script PART.js [--script PART.js ...] --font FONT.ttf [--font FONT.ttf ...]
                   --shared PART.js [--shared PART.js ...] --library LIBRARY.js
                   --library-licence COPYRIGHT

The script is the --shared parts, with the library (the delimiter-separated values parser) and
its licence in a comment before the part named table.js, then a line that marks where the
page's own --script parts begin. The page makes the batch's worker from its own script up to
that line.

The first --font is the face the page draws POSTNET in, and the one named TorvelinIMb.ttf the
one it draws the Intelligent Mail barcode in.
"""
import argparse
import base64
import hashlib
import html
import io
import os
import zipfile

from fontTools.ttLib import TTFont


def csp_hash(text):
    return base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def base64_of(path):
    with open(path, "rb") as file:
        return base64.b64encode(file.read()).decode("ascii")


# Every zip entry's time: the zip format's first day, so that the same fonts give the same bytes.
ZIP_TIME = (1980, 1, 1, 0, 0, 0)


def family_zip(paths):
    """A zip of a family's faces, in name order, with fixed times and modes."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for path in sorted(paths, key=os.path.basename):
            entry = zipfile.ZipInfo(os.path.basename(path), date_time=ZIP_TIME)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = 0o644 << 16
            with open(path, "rb") as file:
                archive.writestr(entry, file.read(), compresslevel=9)
    return buffer.getvalue()


def family_links(paths):
    """A download link for each family: its faces, zipped, named after its Regular file."""
    families = {}
    for path in paths:
        stem = os.path.basename(path).split("-")[0].removesuffix(".ttf")
        families.setdefault(stem, []).append(path)
    links = []
    for stem, faces in families.items():
        family = TTFont(faces[0])["name"].getDebugName(1)
        styles = ", ".join(TTFont(face)["name"].getDebugName(2) for face in faces)
        data = base64.b64encode(family_zip(faces)).decode("ascii")
        links.append(f'<li><a download="{html.escape(stem)}.zip" '
                     f'href="data:application/zip;base64,{data}">{html.escape(family)}</a> '
                     f'({html.escape(stem)}.zip: {html.escape(styles)})</li>')
    return "\n".join(links)


def with_library(parts, library, licence):
    """The texts of the shared parts, in order, with the library and its licence before the part
    named table.js, which uses it."""
    with open(licence, encoding="utf-8") as file:
        notice = file.read().replace("*/", "* /")
    with open(library, encoding="utf-8") as file:
        code = file.read()
    texts = []
    for part in parts:
        if os.path.basename(part) == "table.js":
            texts.append(f"/* {os.path.basename(library)}, as Debian ships it:\n{notice}*/\n{code}")
        with open(part, encoding="utf-8") as file:
            texts.append(file.read())
    return texts


# Where the page's own parts begin: the worker is made of the script up to here.
PAGE_PARTS = "\n// The page's own parts, which the worker leaves out.\n"


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--page", required=True)
    parser.add_argument("--style", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--script", action="append", required=True)
    parser.add_argument("--font", action="append", required=True)
    parser.add_argument("--shared", action="append", required=True)
    parser.add_argument("--library", required=True)
    parser.add_argument("--library-licence", required=True)
    options = parser.parse_args()
    postnet = options.font[0]
    imb = next(font for font in options.font if os.path.basename(font) == "TorvelinIMb.ttf")
    with open(options.style, encoding="utf-8") as file:
        style_text = (file.read().replace("@FONT@", base64_of(postnet))
                      .replace("@IMB_FONT@", base64_of(imb)))
    parts = with_library(options.shared, options.library, options.library_licence)
    parts.append(PAGE_PARTS)
    for script in options.script:
        with open(script, encoding="utf-8") as file:
            parts.append(file.read())
    script_text = "\n".join(parts).replace("@MODULE@", base64_of(options.module))
    with open(options.page, encoding="utf-8") as file:
        page = file.read()
    links = family_links(options.font)
    page = (page.replace("@SCRIPT_HASH@", csp_hash(script_text))
            .replace("@STYLE_HASH@", csp_hash(style_text))
            .replace("@STYLE@", style_text)
            .replace("@FONT_LINKS@", links)
            .replace("@SCRIPT@", script_text))
    with open(options.output, "w", encoding="utf-8", newline="\n") as file:
        file.write(page)


if __name__ == "__main__":
    main()
