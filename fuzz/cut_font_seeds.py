#!/usr/bin/python3
"""Writes the seed inputs of fontmetrics_fuzz into fuzz/corpus/fontmetrics/.

cut.ttf: the metric tables of Liberation Sans (head, hhea, maxp, OS/2, hmtx, cmap) under a new
table directory, without outlines: a small file the reader accepts whole.
truncated.ttf: the first bytes of the same font: a real directory whose tables lie past the end.
"""
import pathlib
import struct

FONT_DIRS = ["/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/liberation2"]
KEEP = [b"OS/2", b"cmap", b"head", b"hhea", b"hmtx", b"maxp"]  # sorted by tag, as the format asks


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def cut(font):
    count = struct.unpack(">H", font[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", font[12 + 16 * i:28 + 16 * i])
        tables[tag] = font[offset:offset + length]
    n = len(KEEP)
    power = 1 << (n.bit_length() - 1)
    header = struct.pack(">IHHHH", 0x00010000, n, power * 16, power.bit_length() - 1,
                         n * 16 - power * 16)
    offset = 12 + 16 * n
    directory, body = b"", b""
    for tag in KEEP:
        data = tables[tag]
        directory += struct.pack(">4sIII", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return header + directory + body


def main():
    source = next(pathlib.Path(d) / "LiberationSans-Regular.ttf" for d in FONT_DIRS
                  if (pathlib.Path(d) / "LiberationSans-Regular.ttf").exists())
    font = source.read_bytes()
    out = pathlib.Path(__file__).resolve().parent / "corpus" / "fontmetrics"
    out.mkdir(parents=True, exist_ok=True)
    (out / "cut.ttf").write_bytes(cut(font))
    (out / "truncated.ttf").write_bytes(font[:1024])


if __name__ == "__main__":
    main()
