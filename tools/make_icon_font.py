#!/usr/bin/python3
"""Builds the icon font resources/fonts/SylvaneIcons.ttf from outlines drawn here.

    tools/make_icon_font.py [--png PATH]

Needs Debian's python3-fonttools and python3-shapely (python3-pil for --png,
which also renders every glyph into a contact sheet for a visual check).

Every icon is drawn in a 1000 x 1000 design square (y up, centre 500, 500)
from circles, rounded rectangles and round-capped strokes, then placed in a
1024-unit em whose ascent and descent (896 / 128) make the font's height
exactly one em, so an icon fills the text box it is drawn in.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

from icon_shapes import (arc, circle, contours, polygon, rect, ring, rotate,
                         rounded_rect, rounded_rect_outline, stroke, translate, union)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "resources", "fonts", "SylvaneIcons.ttf")

FAMILY = "SylvaneIcons"
STYLE = "Regular"
VERSION = "1.000"
UNITS_PER_EM = 1024
ASCENT = 896
DESCENT = 128
ADVANCE = 1024
# Design square (0..1000) to em: centred horizontally and between descent and ascent.
OFFSET_X = (ADVANCE - 1000) / 2
OFFSET_Y = (ASCENT - DESCENT) / 2 - 500

LINE = 76  # stroke weight of the outline icons, in design units


# ---------------------------------------------------------------------------
# The drawings.

def double_arrow():
    """Left and right arrow on one shaft (cross-feedback)."""
    shaft = stroke([(230, 500), (770, 500)], LINE, cap="flat")
    left = polygon([(90, 500), (300, 690), (300, 310)])
    right = polygon([(910, 500), (700, 690), (700, 310)])
    return union(shaft, left, right)


def metronome_outline():
    """Metronome: a tapered case, a base, and the pendulum leaning right."""
    case = stroke([(215, 130), (395, 860), (605, 860), (785, 130), (215, 130)], LINE, join="round")
    scale_line = stroke([(300, 300), (700, 300)], LINE, cap="round")
    pendulum = stroke([(500, 300), (760, 800)], LINE * 0.9, cap="round")
    weight = rotate(rounded_rect(570, 520, 690, 600, 20), -27, origin=(630, 560))
    return union(case, scale_line, pendulum, weight)


def metronome_solid():
    """Metronome, second drawing: a solid case with a window, the pendulum
    swinging out of it to the right."""
    case = rounded_polygon([(190, 110), (390, 880), (610, 880), (810, 110)], 40)
    window = polygon([(350, 380), (432, 770), (568, 770), (650, 380)])
    pendulum = union(stroke([(500, 290), (800, 860)], LINE * 0.85, cap="round"),
                     rotate(rounded_rect(610, 560, 750, 650, 22), -28, origin=(680, 605)))
    return union(case.difference(window).difference(pendulum.buffer(34)), pendulum)


def rounded_polygon(points, radius):
    return polygon(points).buffer(-radius, join_style=1).buffer(radius, resolution=24, join_style=1)


def lock_body(filled):
    if filled:
        body = rounded_rect(200, 90, 800, 540, 70)
        keyhole = union(circle(500, 350, 68), polygon([(470, 340), (530, 340), (555, 190), (445, 190)]))
        return body.difference(keyhole)
    body = rounded_rect_outline(235, 125, 765, 505, 50, LINE)
    keyhole = union(circle(500, 340, 50), rounded_rect(470, 210, 530, 340, 20))
    return union(body, keyhole)


def shackle(left_bottom, right_bottom, raise_by=0):
    """U-shaped shackle of the padlock, legs at x 320 and 680."""
    top = 720 + raise_by
    legs_left = stroke([(320, left_bottom), (320, top)], LINE * 1.1, cap="flat")
    legs_right = stroke([(680, right_bottom + raise_by), (680, top)], LINE * 1.1, cap="flat")
    bow = arc(500, top, 180, 0, 180, LINE * 1.1, cap="flat")
    return union(legs_left, legs_right, bow)


def lock_closed_solid():
    """Lock (engaged): a solid body with its keyhole and a closed shackle."""
    return union(lock_body(True), shackle(500, 500))


def padlock_outline():
    """Padlock: outline body, closed shackle."""
    return union(lock_body(False), shackle(505, 505))


def padlock_open():
    """Padlock, second drawing: unlocked, the shackle lifted and its right leg free."""
    return union(lock_body(True), shackle(500, 640, raise_by=120))


def empty_set():
    """Empty-set sign: a circle struck through (feedback polarity)."""
    return union(ring(500, 500, 270, LINE), stroke([(250, 130), (750, 870)], LINE, cap="round"))


def stadium_outline(length, width, line):
    """Outline of a pill shape centred on 500, 500, lying horizontally."""
    r = width / 2
    return rounded_rect_outline(500 - length / 2, 500 - r, 500 + length / 2, 500 + r, r, line)


def chain_link():
    """Two interlocking chain links, diagonal (delay link)."""
    a = translate(rotate(stadium_outline(470, 240, LINE), 45), -125, -125)
    b = translate(rotate(stadium_outline(470, 240, LINE), 45), 125, 125)
    crossings = sorted(a.intersection(b).geoms, key=lambda g: g.centroid.x)
    gap = 34
    # Over-under: b passes over a at the first crossing, a over b at the second.
    a = a.difference(b.buffer(gap).intersection(crossings[0].buffer(LINE)))
    b = b.difference(a.buffer(gap).intersection(crossings[1].buffer(LINE)))
    return union(a, b)


def chain_link_bar():
    """Chain link, second drawing: two open link halves joined by a bar (size link)."""
    half = stadium_outline(400, 290, LINE)
    left = translate(half, -190, 0).difference(rect(400, 380, 560, 620))
    right = translate(half, 190, 0).difference(rect(440, 380, 600, 620))
    bar = stroke([(345, 500), (655, 500)], LINE, cap="round")
    return union(left, right, bar)


def moon():
    """Crescent moon (dark scheme)."""
    return circle(470, 500, 360).difference(circle(640, 620, 310))


def sun():
    """Sun (light scheme): a disc and eight rays."""
    rays = [stroke([(500 + 275 * math.cos(math.radians(a)), 500 + 275 * math.sin(math.radians(a))),
                    (500 + 400 * math.cos(math.radians(a)), 500 + 400 * math.sin(math.radians(a)))],
                   LINE, cap="round") for a in range(0, 360, 45)]
    return union(circle(500, 500, 185), *rays)


def snowflake():
    """Six-armed snowflake (freeze), each arm with one pair of branches."""
    arm = union(stroke([(500, 500), (500, 910)], LINE * 0.9, cap="round"),
                stroke([(500, 720), (395, 825)], LINE * 0.8, cap="round"),
                stroke([(500, 720), (605, 825)], LINE * 0.8, cap="round"))
    return union(*[rotate(arm, a) for a in range(0, 360, 60)])


def infinity():
    """Infinity sign: a lemniscate stroke (infinite hold)."""
    a = 400
    pts = []
    for i in range(241):
        t = 2 * math.pi * i / 240
        d = 1 + math.sin(t) ** 2
        pts.append((500 + a * math.cos(t) / d, 500 + a * 1.25 * math.sin(t) * math.cos(t) / d))
    return stroke(pts, LINE * 1.1, cap="round")


def information():
    """Information sign: an "i" in a circle."""
    return union(ring(500, 500, 385, LINE),
                 circle(500, 690, 58),
                 rounded_rect(452, 240, 548, 570, 30))


def question_mark(width):
    """A question mark built from an arc, a stem and a dot."""
    hook = arc(500, 610, 135, 165, -90, width, cap="round")
    stem = stroke([(500, 475), (500, 400)], width, cap="round")
    dot = circle(500, 265, width * 0.72)
    return union(hook, stem, dot)


def help_outline():
    """Help sign: a question mark in a circle."""
    return union(ring(500, 500, 385, LINE), question_mark(LINE))


def help_solid():
    """Help sign, second drawing: a question mark cut out of a disc."""
    return circle(500, 500, 420).difference(question_mark(LINE * 1.15))


# Code point, glyph name, drawing. U+F102, U+F106 and U+F108 stay unmapped.
ICONS = [
    (0xF100, double_arrow),
    (0xF101, metronome_outline),
    (0xF103, lock_closed_solid),
    (0xF104, empty_set),
    (0xF105, chain_link),
    (0xF107, chain_link_bar),
    (0xF109, metronome_solid),
    (0xF10A, moon),
    (0xF10B, sun),
    (0xF10C, padlock_outline),
    (0xF10D, padlock_open),
    (0xF10E, snowflake),
    (0xF10F, infinity),
    (0xF110, information),
    (0xF111, help_outline),
    (0xF112, help_solid),
]


# ---------------------------------------------------------------------------
def draw_glyph(shape):
    pen = TTGlyphPen(None)
    for pts in contours(shape, clockwise_outer=True, tolerance=1.2):
        placed = [(round(x + OFFSET_X), round(y + OFFSET_Y)) for x, y in pts]
        # Rounding can fold neighbours together; drop repeats.
        cleaned = [p for i, p in enumerate(placed) if p != placed[i - 1]]
        if len(cleaned) < 3:
            continue
        pen.moveTo(cleaned[0])
        for p in cleaned[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def build():
    glyph_order = [".notdef"] + ["uni%04X" % cp for cp, _ in ICONS]
    empty = TTGlyphPen(None).glyph()
    glyphs = {".notdef": empty}
    for cp, drawing in ICONS:
        glyphs["uni%04X" % cp] = draw_glyph(drawing())

    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap({cp: "uni%04X" % cp for cp, _ in ICONS})
    fb.setupGlyf(glyphs)
    metrics = {}
    glyf = fb.font["glyf"]
    for name in glyph_order:
        g = glyf[name]
        metrics[name] = (ADVANCE, getattr(g, "xMin", 0) if g.numberOfContours else 0)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    fb.setupNameTable({
        "copyright": "Copyright (c) 2026 Veltrona. Drawn for Sylvane.",
        "familyName": FAMILY,
        "styleName": STYLE,
        "uniqueFontIdentifier": "Veltrona:%s-%s:%s" % (FAMILY, STYLE, VERSION),
        "fullName": "%s %s" % (FAMILY, STYLE),
        "version": "Version " + VERSION,
        "psName": "%s-%s" % (FAMILY, STYLE),
        "description": "Interface icons of the Sylvane reverb.",
    })
    fb.setupOS2(
        version=4, usWeightClass=400, usWidthClass=5, fsType=0,
        sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
        usWinAscent=ASCENT, usWinDescent=DESCENT,
        sxHeight=500, sCapHeight=ASCENT - 96,
        achVendID="VLTN", fsSelection=0x40 | 0x80,  # REGULAR, USE_TYPO_METRICS
        ulUnicodeRange1=0, ulUnicodeRange2=1 << (60 - 32),  # Private Use Area
        ulCodePageRange1=1,
    )
    fb.setupPost(keepGlyphNames=True)
    fb.setupHead(unitsPerEm=UNITS_PER_EM, fontRevision=1.0, created=0x7E000000, modified=0x7E000000)
    fb.setupMaxp()
    font = fb.font
    font.recalcTimestamp = False
    os.makedirs(os.path.dirname(OUTPUT), exist_ok=True)
    font.save(OUTPUT)
    return OUTPUT


def contact_sheet(font_path, png_path, size=96):
    from PIL import Image, ImageDraw, ImageFont
    icon = ImageFont.truetype(font_path, size)
    cols, cell = 4, int(size * 1.6)
    rows = (len(ICONS) + cols - 1) // cols
    img = Image.new("RGB", (cols * cell, rows * (cell + 18)), "white")
    draw = ImageDraw.Draw(img)
    for i, (cp, drawing) in enumerate(ICONS):
        x, y = (i % cols) * cell, (i // cols) * (cell + 18)
        draw.rectangle([x + 4, y + 4, x + cell - 4, y + cell - 4], outline=(225, 225, 225))
        draw.text((x + cell / 2, y + cell / 2), chr(cp), font=icon, fill="black", anchor="mm")
        draw.text((x + 8, y + cell), "U+%04X %s" % (cp, drawing.__name__), fill=(90, 90, 90))
    img.save(png_path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--png", help="also render every glyph into this PNG")
    args = parser.parse_args()
    path = build()
    print("%s: %d bytes, %d glyphs" % (os.path.relpath(path, ROOT), os.path.getsize(path), len(ICONS) + 1))
    if args.png:
        contact_sheet(path, args.png)
    return 0


if __name__ == "__main__":
    sys.exit(main())
