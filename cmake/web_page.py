#!/usr/bin/env python3
"""Writes the web page: one HTML file that holds its style (with the font, as base64), its
script and the WebAssembly module (as base64), with a Content-Security-Policy that allows
exactly that script and style.

usage: web_page.py PAGE.html PAGE.css PAGE.js MODULE.wasm FONT.ttf OUTPUT.html
"""
import base64
import hashlib
import sys


def csp_hash(text):
    return base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def main(page, style, script, module, font, output):
    with open(module, "rb") as file:
        module_base64 = base64.b64encode(file.read()).decode("ascii")
    with open(font, "rb") as file:
        font_base64 = base64.b64encode(file.read()).decode("ascii")
    with open(style, encoding="utf-8") as file:
        style_text = file.read().replace("@FONT@", font_base64)
    with open(script, encoding="utf-8") as file:
        script_text = file.read().replace("@MODULE@", module_base64)
    with open(page, encoding="utf-8") as file:
        html = file.read()
    html = (html.replace("@SCRIPT_HASH@", csp_hash(script_text))
            .replace("@STYLE_HASH@", csp_hash(style_text))
            .replace("@STYLE@", style_text)
            .replace("@SCRIPT@", script_text))
    with open(output, "w", encoding="utf-8", newline="\n") as file:
        file.write(html)


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    main(*sys.argv[1:])
