#!/usr/bin/env python3
"""Reads back what the rendering tests check in a PDF and its pictures, one fact a line.

    pdfread.py nav < qpdf.json     the document information ("info KEY VALUE"), the outline
                                   ("outline DEPTH PAGE TITLE", in order) and the page labels
                                   ("label PAGE LABEL"), from `qpdf --json --json-key=qpdf
                                   --json-key=outlines --json-key=pages`
    pdfread.py words < bbox.html   every word that `pdftotext -bbox` found: "word XMIN XMAX TEXT"
    pdfread.py bands FILE.pgm      the rows that hold ink, as bands of rows from the top:
                                   "band HEIGHT GAP", GAP the blank rows above the band
    pdfread.py links < qpdf.json   every link annotation, page by page: "link FROM TO", the
                                   pages by position from 1, from `qpdf --json --json-key=qpdf
                                   --json-key=pages`
    pdfread.py differ A.pgm B.pgm  how two renderings of a page differ: "differ INKED CHANGED",
                                   the blocks of 3 by 3 pixels inked in either and those whose
                                   mean greys are more than 96 apart
"""
import json
import re
import sys


def text(value):
    # qpdf writes a string as "u:" and its text, or "b:" and its bytes in hex.
    if value.startswith("u:"):
        return value[2:]
    return bytes.fromhex(value[2:]).decode("latin-1")


def nav():
    doc = json.load(sys.stdin)
    objects = doc["qpdf"][1]
    info = objects["trailer"]["value"].get("/Info")
    if info:
        for key, value in sorted(objects["obj:" + info]["value"].items()):
            print("info", key[1:], text(value))

    def items(outlines, depth):
        for item in outlines:
            print("outline", depth, item["destpageposfrom1"], item["title"])
            items(item["kids"], depth + 1)

    items(doc["outlines"], 1)
    for page in doc["pages"]:
        label = page["label"]
        if label is None:
            continue
        shown = text(label.get("/P", "u:"))
        if label.get("/S") == "/D":
            shown += str(label.get("/St", 1))
        print("label", page["pageposfrom1"], shown)


def words():
    for m in re.finditer(r'<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" '
                         r'yMax="[0-9.]+">([^<]*)</word>', sys.stdin.read()):
        print("word", m.group(1), m.group(2), m.group(3))


def pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    # Ghostscript puts a comment line after the magic number.
    data = re.sub(rb"^(P5\s)#[^\n]*\n", rb"\1", data)
    magic, width, height, maxval, pixels = data.split(maxsplit=4)
    if magic != b"P5" or maxval != b"255":
        sys.exit("not an 8-bit grey PGM: " + path)
    return int(width), int(height), pixels


def links():
    doc = json.load(sys.stdin)
    objects = doc["qpdf"][1]

    def value(v):
        while isinstance(v, str) and v.endswith(" R"):
            v = objects["obj:" + v]["value"]
        return v

    position = {page["object"]: n for n, page in enumerate(doc["pages"], 1)}
    for n, page in enumerate(doc["pages"], 1):
        for annot in value(value(page["object"]).get("/Annots", [])):
            annot = value(annot)
            if annot.get("/Subtype") == "/Link":
                print("link", n, position.get(value(annot["/Dest"])[0], "none"))


def differ(a, b):
    wa, ha, pa = pgm(a)
    wb, hb, pb = pgm(b)
    if (wa, ha) != (wb, hb):
        sys.exit("the renderings differ in size")
    # The renderers anti-alias thin strokes to different greys and round edges to neighbouring
    # pixels: the pages are compared in blocks of 3 by 3 pixels, by their mean grey.
    side = 3

    def blocks(pixels):
        return [sum(pixels[(y + j) * wa + x + i] for j in range(side) for i in range(side))
                / side ** 2
                for y in range(0, ha - side + 1, side) for x in range(0, wa - side + 1, side)]

    ma, mb = blocks(pa), blocks(pb)
    inked = sum(1 for x, y in zip(ma, mb) if min(x, y) < 192)
    changed = sum(1 for x, y in zip(ma, mb) if abs(x - y) > 96)
    print("differ", inked, changed)


def bands(path):
    width, height, pixels = pgm(path)
    start, blank = None, 0
    for y in range(height):
        inked = min(pixels[y * width:(y + 1) * width]) < 128
        if inked and start is None:
            start = y
        elif not inked and start is not None:
            print("band", y - start, blank)
            start, blank = None, 0
        if not inked:
            blank += 1


if __name__ == "__main__":
    if sys.argv[1:] == ["nav"]:
        nav()
    elif sys.argv[1:] == ["words"]:
        words()
    elif sys.argv[1:] == ["links"]:
        links()
    elif len(sys.argv) == 3 and sys.argv[1] == "bands":
        bands(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "differ":
        differ(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
