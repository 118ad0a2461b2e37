#!/usr/bin/python3
"""Writes the reference renderings of the bmpsuite files as binary PPMs.

usage: bmpsuite_refs.py BMPSUITE_DIR OUT_DIR
The references are the suite's own renderings (html/*.png, *.jpg), paired with their BMP
files through the suite's description page. A good file (g/) gets NAME.ppm: the rendering
with the BMP's own size. A questionable file (q/) gets NAME.0.ppm, NAME.1.ppm, ... for each
acceptable rendering of its size, transparent parts composited over white.
"""
import os
import re
import struct
import sys

from PIL import Image


def main():
    suite, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    html = open(os.path.join(suite, 'html', 'bmpsuite.html'), encoding='utf-8').read()
    for row in re.findall(r'<tr>(.*?)</tr>', html, re.S):
        name = re.search(r'<td[^>]*>([gq]/[\w-]+\.bmp)</td>', row)
        if not name:
            continue
        bmp = os.path.join(suite, name.group(1))
        with open(bmp, 'rb') as f:
            head = f.read(26)
        if struct.unpack('<I', head[14:18])[0] == 12:
            width, height = struct.unpack('<Hh', head[18:22])
        else:
            width, height = struct.unpack('<ii', head[18:26])
        size = (width, abs(height))
        refs = [s for s in re.findall(r'src="([^"]+)"', row) if not s.startswith('..')]
        base = os.path.basename(name.group(1))[:-4]
        good = name.group(1).startswith('g/')
        count = 0
        for ref in refs:
            img = Image.open(os.path.join(suite, 'html', ref)).convert('RGBA')
            if img.size != size:
                continue
            white = Image.new('RGBA', size, (255, 255, 255, 255))
            white.alpha_composite(img)
            img = white.convert('RGB')
            img.save(os.path.join(out, base + ('.ppm' if good else '.%d.ppm' % count)))
            count += 1
            if good:
                break


if __name__ == '__main__':
    main()
