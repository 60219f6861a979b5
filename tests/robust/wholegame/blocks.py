#!/usr/bin/env python3
"""Prints one SHA-256 per block of 100 frames of a draw log (frames end with a
"Present" line) or of a state dump with one JSON line per frame.

Usage: blocks.py draw|state FILE"""
import hashlib
import sys

BLOCK = 100


def main():
    kind, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        data = f.read()
    mark = b"Present\n" if kind == "draw" else b"\n"
    start = 0
    frame = 0
    block = hashlib.sha256()
    while True:
        end = data.find(mark, start)
        if end < 0:
            break
        if kind == "draw":
            end += len(mark)
        else:
            end += 1
        block.update(data[start:end])
        start = end
        frame += 1
        if frame % BLOCK == 0:
            print(f"{kind} {frame} {block.hexdigest()}")
            block = hashlib.sha256()
    if start < len(data):  # the last frame drawn, never presented
        block.update(data[start:])
        frame += 1
    if frame % BLOCK:
        print(f"{kind} {frame} {block.hexdigest()}")


main()
