#!/usr/bin/python3
"""Checks a snapshot of the product's editor at 100 % by pixel probes at logical coordinates of the
product view: the picture must be 400 x 432 and show the view, not a uniform or black window.

Usage: check-editor-snapshot.py SNAPSHOT.png
Prints one line per probe; exits 1 with a "FAILED" line when a probe fails or the file cannot be
read. Standard library only (PNG: 8-bit RGB or RGBA, not interlaced).
"""
import struct
import sys
import zlib


def read_png(path):
    """Returns (width, height, pixel) where pixel(x, y) is the (r, g, b) of that pixel."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")

    header, compressed, pos = None, bytearray(), 8
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("no IHDR chunk")

    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise ValueError(f"unsupported PNG layout (depth {depth}, colour type {colour_type}, interlace {interlace})")

    channels = 3 if colour_type == 2 else 4
    stride = width * channels
    raw = zlib.decompress(bytes(compressed))
    if len(raw) < height * (stride + 1):
        raise ValueError("truncated image data")

    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - up_left
                a, b, c = abs(estimate - left), abs(estimate - up), abs(estimate - up_left)
                line[i] = (line[i] + (left if a <= b and a <= c else up if b <= c else up_left)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown row filter {kind}")
        rows.append(line)
        previous = line

    return width, height, lambda x, y: tuple(rows[y][x * channels:x * channels + 3])


def not_black(colour):
    return max(colour) >= 16


def accent(colour):
    """The accent of the pad's ball and the dry/wet thumb: a saturated violet blue."""
    r, g, b = colour
    return b >= 150 and b >= r + 60 and b >= g + 60


# (what, x, y, test, expectation) at the product view's logical coordinates, at 100 %.
PROBES = [
    ("background left of the pad", 10, 200, not_black, "not black"),
    ("background in the header", 150, 15, not_black, "not black"),
    ("the pad's surface", 200, 150, not_black, "not black"),
    ("the pad's ball at its centre", 200, 231, accent, "the accent colour"),
    ("the dry/wet slider's thumb", 260, 405, accent, "the accent colour"),
]


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2])
        return 2

    path = sys.argv[1]
    try:
        width, height, pixel = read_png(path)
    except (OSError, ValueError, zlib.error) as error:
        print(f"check-editor-snapshot: FAILED: {path}: {error}")
        return 1

    if (width, height) != (400, 432):
        print(f"check-editor-snapshot: FAILED: the snapshot is {width} x {height}, not 400 x 432")
        return 1

    failures = 0
    for what, x, y, test, expectation in PROBES:
        colour = pixel(x, y)
        passed = test(colour)
        failures += not passed
        print(f"probe ({x}, {y}) {what}: rgb{colour}, expected {expectation}: {'ok' if passed else 'FAILED'}")

    # The background and the pad's ball differ, so the picture is not one uniform colour.
    if pixel(10, 200) == pixel(200, 231):
        print("probe: the background and the pad's ball have the same colour: FAILED")
        failures += 1

    if failures:
        print(f"check-editor-snapshot: FAILED: {failures} probe(s)")
        return 1

    print("check-editor-snapshot: OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
