#!/usr/bin/env python3
"""Writes res/Pandrel.ico, the program's icon: a folder with a renaming arrow.

Nine images: 48, 32 and 16 pixels square, each with 16 colours (the standard
16-colour palette), 256 colours (a 6x6x6 colour cube and grey steps) and 24-bit
colour, with a transparency mask. The picture is drawn by sampling a few shapes
4x4 times per pixel. Run: python3 res/make_icon.py (from launcher/).
"""
import os
import struct

AMBER = (242, 182, 51)
AMBER_DARK = (196, 132, 24)
EDGE = (120, 78, 10)
BLUE = (31, 79, 168)
WHITE = (255, 255, 255)


def sample(u, v):
    """Colour at (u, v) in the unit square (v grows downwards), or None."""
    # The arrow over the folder's front: a shaft and a triangular head.
    if 0.20 <= u <= 0.60 and 0.50 <= v <= 0.64:
        return BLUE
    if 0.58 <= u <= 0.84 and abs(v - 0.57) <= (0.84 - u) * 0.75:
        return BLUE
    # A pale band behind the arrow, like a name label.
    if 0.14 <= u <= 0.86 and 0.44 <= v <= 0.70:
        return WHITE
    # The folder's front, with an edge.
    if 0.06 <= u <= 0.94 and 0.26 <= v <= 0.86:
        if u < 0.10 or u > 0.90 or v > 0.82 or v < 0.30:
            return EDGE
        return AMBER
    # The tab at the back.
    if 0.06 <= u <= 0.46 and 0.14 <= v <= 0.27:
        return AMBER_DARK
    return None


def render(size):
    """Rows top to bottom of (r, g, b) or None for transparent pixels."""
    rows = []
    n = 4
    for y in range(size):
        row = []
        for x in range(size):
            hits = [sample((x + (i + 0.5) / n) / size, (y + (j + 0.5) / n) / size)
                    for i in range(n) for j in range(n)]
            covered = [c for c in hits if c is not None]
            if len(covered) * 2 < len(hits):
                row.append(None)
            else:
                row.append(tuple(sum(c[k] for c in covered) // len(covered) for k in range(3)))
        rows.append(row)
    return rows


PALETTE_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255)]
PALETTE_256 = ([(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
               + [(i * 255 // 39, i * 255 // 39, i * 255 // 39) for i in range(40)])


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((palette[i][k] - colour[k]) ** 2 for k in range(3)))


def padded(data):
    return data + b"\0" * (-len(data) % 4)


def bitmap(rows, bits):
    """The image as an icon's DIB: header, palette, colour rows, mask rows."""
    size = len(rows)
    palette = {4: PALETTE_16, 8: PALETTE_256}.get(bits, [])
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, len(palette), 0)
    colours = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in palette)
    pixels = b""
    mask = b""
    for row in reversed(rows):  # bottom-up
        if bits == 24:
            line = b"".join(struct.pack("BBB", *(reversed(c or (0, 0, 0)))) for c in row)
        else:
            index = [nearest(palette, c) if c else 0 for c in row]
            if bits == 8:
                line = bytes(index)
            else:
                line = bytes((index[i] << 4) | index[i + 1] for i in range(0, size, 2))
        pixels += padded(line)
        bits_mask = 0
        for c in row:
            bits_mask = (bits_mask << 1) | (1 if c is None else 0)
        mask += padded(bits_mask.to_bytes(size // 8, "big"))
    return header + colours + pixels + mask


def main():
    images = []
    for bits in (4, 8, 24):
        for size in (48, 32, 16):
            images.append((size, bits, bitmap(render(size), bits)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        out += struct.pack("<BBBBHHII", size, size, 16 if bits == 4 else 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, _, data in images)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Pandrel.ico")
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
