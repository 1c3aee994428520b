#!/usr/bin/env python3
"""Writes the web page: one HTML file that holds its style (minified by esbuild, with the two
Regular faces as WOFF2, as base64), its script (bundled by esbuild from the page's modules,
with the WebAssembly module deflated by Zopfli and as base64), the batch's worker (bundled
from its own entry, held deflated likewise, for the page to start), and a download link for
each font family, a zip of its faces, with a Content-Security-Policy that allows exactly that
script and style.

usage: web_page.py --sources DIR --page PAGE.html --style PAGE.css --module MODULE.wasm
                   --output OUTPUT.html --font FONT.ttf [--font FONT.ttf ...] --esbuild ESBUILD
                   --zopfli ZOPFLI
                   [--package NAME=DIR=COPYRIGHT ...] [--shim NAME=DIR ...]
       web_page.py @ARGUMENTS [OPTION ...]

DIR holds the modules, page.js (the page's entry) and worker.js (the worker's). Each --package
is a package that they import by NAME from its folder DIR, with its licence COPYRIGHT, which goes
in a comment before each script that holds it. The arguments may come from a file, one a line,
named after @; an option given again after it takes the later value.

Each --font's Regular face is embedded in the style, where @FONT_FACES@ stands, under its family's
name: the page draws each bar code in its family.
"""
import argparse
import base64
import hashlib
import html
import io
import json
import os
import subprocess
import tempfile
import zipfile

from fontTools.ttLib import TTFont


def csp_hash(text):
    return base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def woff2_base64_of(path):
    """The face as WOFF2, as base64: the same outlines, metrics and tables as the TrueType file,
    brotli-compressed, under a third of its size. The head table keeps the file's time, so that
    the same face gives the same bytes."""
    face = TTFont(path, recalcTimestamp=False)
    face.flavor = "woff2"
    buffer = io.BytesIO()
    face.save(buffer)
    return base64.b64encode(buffer.getvalue()).decode("ascii")


def minified_style(esbuild, text):
    """The style as esbuild minifies it: no comments or needless blanks, shorter colours and
    values; its rules, their order and what they select stay as written."""
    return subprocess.run([esbuild, "--loader=css", "--minify", "--charset=utf8",
                           "--log-level=warning"], input=text, capture_output=True,
                          encoding="utf-8", check=True).stdout.rstrip("\n")


def deflated_base64(zopfli, data):
    """The bytes deflated in zlib's format by Zopfli, as base64: a zlib stream as any inflater
    reads it, 3 to 6 % smaller than zlib's own at its highest level; the same bytes give the
    same text."""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "data")
        with open(path, "wb") as file:
            file.write(data)
        deflated = subprocess.run([zopfli, "--zlib", "-c", path], capture_output=True,
                                  check=True).stdout
    return base64.b64encode(deflated).decode("ascii")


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


def font_faces(paths):
    """An @font-face rule for each Regular face, in the order given, under its family's name."""
    rules = []
    for path in paths:
        names = TTFont(path)["name"]
        if names.getDebugName(2) == "Regular":
            rules.append(f'@font-face {{\n  font-family: "{names.getDebugName(1)}";\n'
                         f'  src: url("data:font/woff2;base64,{woff2_base64_of(path)}") '
                         'format("woff2");\n}')
    return "\n".join(rules)


def bundle(esbuild, sources, packages, entry):
    """The script that esbuild bundles from an entry module of `sources`, with `packages`
    ({ name: folder }) imported by name, and the names of the packages that it holds. The folders
    are linked from one made for the build, under the same names wherever the tree and the
    packages are, and esbuild runs there: the bytes do not depend on where they are. The script
    is minified (no comments or needless blanks, shorter statements and local names), so that
    the page, the module and both fonts in it, stays within its size; its strings, the page's
    ids and the WebAssembly module's exports among them, stay as written."""
    with tempfile.TemporaryDirectory() as work:
        os.symlink(os.path.abspath(sources), os.path.join(work, "web"))
        os.mkdir(os.path.join(work, "node_modules"))
        for name, folder in packages.items():
            os.symlink(os.path.abspath(folder), os.path.join(work, "node_modules", name))
        subprocess.run(
            [esbuild, f"web/{entry}", "--bundle", "--format=iife", "--charset=utf8",
             "--minify", "--outfile=bundle.js",
             "--metafile=meta.json", "--preserve-symlinks", "--log-level=warning"],
            cwd=work, check=True)
        with open(os.path.join(work, "bundle.js"), encoding="utf-8") as file:
            script = file.read()
        with open(os.path.join(work, "meta.json"), encoding="utf-8") as file:
            inputs = json.load(file)["inputs"]
        held = {name for name in packages
                if any(path.startswith(f"node_modules/{name}/") for path in inputs)}
        return script, held


def with_notices(bundled, notices):
    """The script with the licence of each package that it holds in a comment before it, named
    as Debian names the package."""
    script, held = bundled
    return "".join(f"/* {package}, as Debian ships it:\n{notice}*/\n"
                   for name, (package, notice) in notices.items() if name in held) + script


def main():
    parser = argparse.ArgumentParser(usage=__doc__, fromfile_prefix_chars="@")
    parser.add_argument("--sources", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--style", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--font", action="append", required=True)
    parser.add_argument("--esbuild", required=True)
    parser.add_argument("--zopfli", required=True)
    parser.add_argument("--package", action="append", default=[])
    parser.add_argument("--shim", action="append", default=[])
    options = parser.parse_args()
    with open(options.style, encoding="utf-8") as file:
        style_text = minified_style(options.esbuild,
                                    file.read().replace("@FONT_FACES@", font_faces(options.font)))
    packages, notices = {}, {}
    for package in options.package:
        name, folder, licence = package.split("=", 2)
        packages[name] = folder
        with open(licence, encoding="utf-8") as file:
            package = os.path.basename(os.path.dirname(licence))
            notices[name] = (package, file.read().replace("*/", "* /"))
    for shim in options.shim:
        name, folder = shim.split("=", 1)
        packages[name] = folder
    worker_text = with_notices(bundle(options.esbuild, options.sources, packages, "worker.js"),
                               notices)
    # The worker is held deflated, as base64, in a script element that does not run: the page
    # inflates it, as it does the module.
    worker_text = deflated_base64(options.zopfli, worker_text.encode("utf-8"))
    with open(options.module, "rb") as file:
        module_text = deflated_base64(options.zopfli, file.read())
    script_text = with_notices(bundle(options.esbuild, options.sources, packages, "page.js"),
                               notices).replace("@MODULE@", module_text)
    with open(options.page, encoding="utf-8") as file:
        page = file.read()
    links = family_links(options.font)
    page = (page.replace("@SCRIPT_HASH@", csp_hash(script_text))
            .replace("@STYLE_HASH@", csp_hash(style_text))
            .replace("@STYLE@", style_text)
            .replace("@FONT_LINKS@", links)
            .replace("@WORKER@", worker_text)
            .replace("@SCRIPT@", script_text))
    with open(options.output, "w", encoding="utf-8", newline="\n") as file:
        file.write(page)


if __name__ == "__main__":
    main()
