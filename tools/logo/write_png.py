"""Writes the rendered logo as the exact PNG the client ships, and the icon that holds it.

The PNG is 256 x 256, 8-bit RGBA, not interlaced, every pixel opaque, with sRGB (perceptual),
gAMA 1/2.2 and pHYs (3779 px/m) before the image data. The ICO holds that PNG, byte for byte,
as its one 256 x 256 32-bit image.

usage: write_png.py RENDERED.png OUT.png OUT.ico
"""

import struct
import sys
import zlib

from PIL import Image

SIZE = 256


def chunk(kind: bytes, data: bytes) -> bytes:
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def paeth(a: int, b: int, c: int) -> int:
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered_rows(pixels: bytes, stride: int, bpp: int) -> bytes:
    """Each row with the filter that gives the smallest sum of absolute differences."""
    out = bytearray()
    previous = bytes(stride)
    for y in range(len(pixels) // stride):
        row = pixels[y * stride:(y + 1) * stride]
        candidates = []
        for kind in range(5):
            line = bytearray(stride)
            for x in range(stride):
                a = row[x - bpp] if x >= bpp else 0
                b = previous[x]
                c = previous[x - bpp] if x >= bpp else 0
                predictor = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
                line[x] = (row[x] - predictor) & 0xFF
            cost = sum(v if v < 128 else 256 - v for v in line)
            candidates.append((cost, kind, line))
        _, kind, line = min(candidates, key=lambda entry: entry[:2])
        out.append(kind)
        out += line
        previous = row
    return bytes(out)


def png_bytes(image: Image.Image) -> bytes:
    # Flatten onto white so that every pixel is opaque.
    background = Image.new("RGBA", image.size, (255, 255, 255, 255))
    background.alpha_composite(image.convert("RGBA"))
    pixels = background.tobytes()
    assert all(pixels[i] == 255 for i in range(3, len(pixels), 4))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    data = zlib.compress(filtered_rows(pixels, SIZE * 4, 4), 9)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"sRGB", b"\x00") +
            chunk(b"gAMA", struct.pack(">I", 45455)) +
            chunk(b"pHYs", struct.pack(">IIB", 3779, 3779, 1)) + chunk(b"IDAT", data) +
            chunk(b"IEND", b""))


def ico_bytes(png: bytes) -> bytes:
    directory = struct.pack("<HHH", 0, 1, 1)
    # Width and height 0 mean 256; one plane, 32 bits per pixel, the PNG right after.
    entry = struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(png), 6 + 16)
    return directory + entry + png


def main() -> None:
    rendered, png_path, ico_path = sys.argv[1:]
    image = Image.open(rendered)
    if image.size != (SIZE, SIZE):
        sys.exit(f"{rendered}: expected {SIZE} x {SIZE}, got {image.size}")
    png = png_bytes(image)
    with open(png_path, "wb") as out:
        out.write(png)
    with open(ico_path, "wb") as out:
        out.write(ico_bytes(png))


if __name__ == "__main__":
    main()
