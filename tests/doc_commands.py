#!/usr/bin/env python3
"""Prints a command block of a Markdown document: the fenced block that follows the marker
`<!-- command: NAME -->`, so that a test runs the command exactly as the document prints it.

usage: doc_commands.py DOCUMENT NAME
"""
import re
import sys


def block(document, name):
    text = open(document, encoding="utf-8").read()
    found = re.search(r"^<!-- command: " + re.escape(name) + r" -->\n```[a-z]*\n(.*?)^```$",
                      text, re.MULTILINE | re.DOTALL)
    if not found:
        sys.exit(f"doc_commands: {document} has no command block {name!r}")
    return found.group(1)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.stdout.write(block(sys.argv[1], sys.argv[2]))
