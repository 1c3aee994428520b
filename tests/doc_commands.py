#!/usr/bin/env python3
"""Prints a command block of a Markdown document: the fenced block that follows the marker
`<!-- command: NAME -->`, so that a test runs the command exactly as the document prints it.

usage: doc_commands.py DOCUMENT NAME
"""
import re
import sys


def block(document, name):
    text = open(document, encoding="utf-8").read()
    # The marker, then the fence, both indented alike where the block stands in a list.
    found = re.search(r"^( *)<!-- command: " + re.escape(name) + r" -->\n\1```[a-z]*\n(.*?)^\1```$",
                      text, re.MULTILINE | re.DOTALL)
    if not found:
        sys.exit(f"doc_commands: {document} has no command block {name!r}")
    indent = found.group(1)
    return "".join(line[len(indent):] if line.startswith(indent) else line
                   for line in found.group(2).splitlines(keepends=True))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.stdout.write(block(sys.argv[1], sys.argv[2]))
