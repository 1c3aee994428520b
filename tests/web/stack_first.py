#!/usr/bin/env python3
"""Checks that a WebAssembly module keeps its stack below its data (wasm-ld --stack-first): the
stack pointer starts at or below the first data segment, so a stack that grows too far runs
off the bottom of memory and traps instead of overwriting the data.

usage: stack_first.py MODULE.wasm
"""
import sys


def leb128(data, at):
    value, shift = 0, 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def sections(data):
    at = 8  # the magic number and version
    while at < len(data):
        kind = data[at]
        size, at = leb128(data, at + 1)
        yield kind, data[at:at + size]
        at += size


def i32_const(expression):
    if expression[0] != 0x41:  # i32.const
        sys.exit("an initialiser that is not an i32.const")
    value, _ = leb128(expression, 1)
    return value


def main(path):
    with open(path, "rb") as file:
        data = file.read()
    stack_pointer = data_start = None
    for kind, body in sections(data):
        if kind == 6:  # globals: the first is the stack pointer (i32, mutable)
            _, at = leb128(body, 0)
            stack_pointer = i32_const(body[at + 2:])
        if kind == 11:  # data: the first segment, active, in memory 0
            _, at = leb128(body, 0)
            flags, at = leb128(body, at)
            if flags == 0:
                data_start = i32_const(body[at:])
    if stack_pointer is None:
        sys.exit("no stack pointer")
    print(f"stack pointer starts at {stack_pointer}, data at {data_start}")
    if data_start is not None and stack_pointer > data_start:
        sys.exit("the stack lies above the data: not linked --stack-first")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
