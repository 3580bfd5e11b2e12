#!/usr/bin/python3
"""Draws Sylvane's SVG artwork: the logo and the three About-panel icons.

    tools/make_artwork.py [--png DIR]

Writes resources/images/main-logo.svg, literature.svg, mail.svg and www.svg.
Needs Debian's python3-fonttools and python3-shapely; --png also renders each
file with rsvg-convert (librsvg2-bin) at 1x and 4x for a visual check.

The logo is 162 x 32 px without a view box. On the left a leaf-shaped mark of
four translucent facets (#222/.133, #444/.267, #333/.2, #111/.067) with two
black round-capped outlines; to its right "SYLVANE" and "VELTRONA" as filled
black outlines taken from the interface typeface (resources/fonts), so the
logo needs no font. Black and the four greys are the only colours: the top bar
recolours the logo for the colour scheme by these exact values.

The icons are 32 x 32 with the view box 0 0 32 32: one filled path each and no
fill colour, drawn from the same geometry kit as the icon font.
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

from icon_shapes import (circle, contours, polygon, rect, ring, rounded_rect,
                         rounded_rect_outline, stroke, union)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMAGE_DIR = os.path.join(ROOT, "resources", "images")
FONT_DIR = os.path.join(ROOT, "resources", "fonts")


def num(v, decimals=3):
    text = ("%.*f" % (decimals, v)).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


# ---------------------------------------------------------------------------
# Logo.

LOGO_W, LOGO_H = 162, 32

# Leaf mark: tip, right shoulder, base, left shoulder, and the point where the
# four facets meet.
TIP, RIGHT, BASE, LEFT, HEART = (15.5, 2.0), (27.0, 12.5), (15.5, 27.0), (4.0, 12.5), (15.5, 14.0)
STEM_END = (15.5, 30.2)
FACETS = [  # (points, fill, opacity)
    ([TIP, RIGHT, HEART], "#222", "0.133"),
    ([RIGHT, BASE, HEART], "#444", "0.267"),
    ([BASE, LEFT, HEART], "#333", "0.2"),
    ([LEFT, TIP, HEART], "#111", "0.067"),
]
OUTLINE_WIDTH = "1.278"

NAME_X = 36.0            # left edge of both names
NAME_RIGHT = 159.0       # both names are justified to this edge
PRODUCT_BASELINE, PRODUCT_CAP = 18.0, 14.0
MAKER_BASELINE, MAKER_CAP = 27.5, 5.5


def text_outline(font_file, text, x, baseline, cap_height, width=None):
    """SVG path data of `text` set in the given font with its cap height in
    pixels, starting at x; when `width` is given the letter spacing is chosen
    so that the text spans exactly that width."""
    font = TTFont(os.path.join(FONT_DIR, font_file))
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    cap = font["OS/2"].sCapHeight or font["head"].unitsPerEm * 0.7
    s = cap_height / cap
    names = [cmap[ord(c)] for c in text]
    advances = [glyph_set[n].width * s for n in names]

    # Ink extent: from the first glyph's left bearing to the last glyph's right edge.
    first_lsb = font["glyf"][names[0]].xMin * s
    last = font["glyf"][names[-1]]
    natural = sum(advances[:-1]) + last.xMax * s - first_lsb
    tracking = 0.0 if width is None else (width - natural) / (len(text) - 1)

    pen = SVGPathPen(glyph_set, ntos=num)
    pen_x = x - first_lsb
    for name, advance in zip(names, advances):
        glyph_set[name].draw(TransformPen(pen, (s, 0, 0, -s, pen_x, baseline)))
        pen_x += advance + tracking
    return pen.getCommands()


def logo_svg():
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (LOGO_W, LOGO_H)]
    for points, fill, opacity in FACETS:
        d = "M" + " ".join("%s %s" % (num(x), num(y)) for x, y in points) + "Z"
        parts.append('<path d="%s" fill="%s" fill-opacity="%s"/>' % (d, fill, opacity))
    outline = "M" + " ".join("%s %s" % (num(x), num(y)) for x, y in [TIP, RIGHT, BASE, LEFT]) + "Z"
    midrib = "M%s %sL%s %s" % (num(TIP[0]), num(TIP[1]), num(STEM_END[0]), num(STEM_END[1]))
    for d in (outline, midrib):
        parts.append('<path d="%s" fill="none" stroke="#000" stroke-width="%s" '
                     'stroke-linecap="round" stroke-linejoin="round"/>' % (d, OUTLINE_WIDTH))
    width = NAME_RIGHT - NAME_X
    parts.append('<path d="%s" fill="#000"/>' % text_outline("PTRootUIVFTweaks-Bold.ttf", "SYLVANE",
                                                 NAME_X, PRODUCT_BASELINE, PRODUCT_CAP, width))
    parts.append('<path d="%s" fill="#000"/>' % text_outline("PTRootUIVFTweaks-News.ttf", "VELTRONA",
                                                 NAME_X, MAKER_BASELINE, MAKER_CAP, width))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


# ---------------------------------------------------------------------------
# Icons, drawn y-up in a 1000-unit square like the icon font.

LINE = 72


def book():
    """An open book: two pages on a spine, a few lines of text on each."""
    left_page = stroke([(480, 210), (300, 250), (110, 210), (110, 790), (300, 830), (480, 790), (480, 210)],
                       LINE, join="round")
    right_page = stroke([(520, 210), (700, 250), (890, 210), (890, 790), (700, 830), (520, 790), (520, 210)],
                        LINE, join="round")
    lines = []
    for y in (640, 520, 400):
        lines.append(stroke([(210, y + 12), (380, y + 36)], LINE * 0.7, cap="round"))
        lines.append(stroke([(620, y + 36), (790, y + 12)], LINE * 0.7, cap="round"))
    return union(left_page, right_page, *lines)


def envelope():
    """An envelope: its outline and the V of the flap."""
    body = rounded_rect_outline(90, 200, 910, 800, 70, LINE)
    flap = stroke([(130, 760), (500, 450), (870, 760)], LINE, cap="round", join="round")
    return union(body, flap)


def globe():
    """A globe: the rim, a meridian ellipse, the equator and two parallels."""
    r = 400
    rim = ring(500, 500, r, LINE)
    meridian = ellipse_ring(500, 500, 175, r, LINE)
    axis = stroke([(500, 500 - r), (500, 500 + r)], LINE, cap="flat")
    equator = stroke([(500 - r, 500), (500 + r, 500)], LINE, cap="flat")
    parallels = union(stroke([(100, 735), (900, 735)], LINE, cap="flat"),
                      stroke([(100, 265), (900, 265)], LINE, cap="flat"))
    inside = circle(500, 500, r)
    return union(rim, union(meridian, axis, equator, parallels).intersection(inside))


def ellipse_ring(cx, cy, rx, ry, width):
    from shapely import affinity
    outer = affinity.scale(circle(0, 0, 1), rx + width / 2, ry + width / 2).buffer(0)
    inner = affinity.scale(circle(0, 0, 1), rx - width / 2, ry - width / 2).buffer(0)
    return affinity.translate(outer.difference(inner), cx, cy)


def icon_svg(shape):
    s = 32 / 1000
    d = []
    for pts in contours(shape, clockwise_outer=False, tolerance=1.5):
        coords = ["%s %s" % (num(x * s, 2), num(32 - y * s, 2)) for x, y in pts]
        d.append("M" + coords[0] + "L" + " ".join(coords[1:]) + "Z")
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
            '<path d="%s"/></svg>\n' % "".join(d))


ICONS = [("literature.svg", book), ("mail.svg", envelope), ("www.svg", globe)]


# ---------------------------------------------------------------------------
def write(name, text):
    path = os.path.join(IMAGE_DIR, name)
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    print("%s: %d bytes" % (os.path.relpath(path, ROOT), os.path.getsize(path)))
    return path


def render(path, png_dir):
    base = os.path.splitext(os.path.basename(path))[0]
    for zoom in (1, 4):
        out = os.path.join(png_dir, "%s@%dx.png" % (base, zoom))
        subprocess.run(["rsvg-convert", "--zoom", str(zoom), "--background-color", "white",
                        "-o", out, path], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--png", help="render every file into this folder with rsvg-convert")
    args = parser.parse_args()
    os.makedirs(IMAGE_DIR, exist_ok=True)
    paths = [write("main-logo.svg", logo_svg())]
    paths += [write(name, icon_svg(drawing())) for name, drawing in ICONS]
    if args.png:
        os.makedirs(args.png, exist_ok=True)
        for p in paths:
            render(p, args.png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
