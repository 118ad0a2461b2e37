#!/usr/bin/env python3
"""Copies one face of a TrueType/OpenType collection (.ttc) into a font file of its own,
for tools that read single fonts only.  usage: ttc_extract.py COLLECTION INDEX OUTPUT"""
import struct
import sys


def main():
    src, index, dst = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    data = open(src, "rb").read()
    if data[:4] != b"ttcf":
        raise SystemExit("not a font collection: " + src)
    count = struct.unpack(">I", data[8:12])[0]
    if not 0 <= index < count:
        raise SystemExit("face index out of range (0..%d)" % (count - 1))
    offset = struct.unpack(">I", data[12 + 4 * index:16 + 4 * index])[0]
    version, num = struct.unpack(">IH", data[offset:offset + 6])
    records = []
    for i in range(num):
        rec = data[offset + 12 + 16 * i:offset + 28 + 16 * i]
        tag, checksum, toff, length = struct.unpack(">4sIII", rec)
        records.append((tag, checksum, toff, length))
    header = data[offset:offset + 12]
    out = bytearray(header)
    pos = 12 + 16 * num
    body = bytearray()
    directory = bytearray()
    for tag, checksum, toff, length in records:
        directory += struct.pack(">4sIII", tag, checksum, pos + len(body), length)
        body += data[toff:toff + length]
        while len(body) % 4:
            body += b"\0"
    out += directory + body
    open(dst, "wb").write(out)


if __name__ == "__main__":
    main()
