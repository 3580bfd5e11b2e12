#!/usr/bin/python3
"""Builds the two static UI typefaces from Debian's Inter variable font.

    tools/make_ui_font.py [--source PATH]

Needs Debian's fonts-inter-variable and python3-fonttools. Writes
resources/fonts/PTRootUIVFTweaks-News.ttf (weight 450) and
resources/fonts/PTRootUIVFTweaks-Bold.ttf (weight 700): the file names are the
ones the resource table and the code expect; the fonts inside are static
instances of Inter (SIL Open Font License 1.1, see resources/fonts/OFL.txt),
renamed to the family "Sylvane UI" so that they never clash with an Inter the
user has installed (the OFL asks modified versions to be told apart; Inter's
name is also a trademark of its author).

The instances keep Latin, Greek and Cyrillic with their punctuation and the
symbols the interface writes (minus sign, infinity, degree, arrows), which
covers every text of the interface and the preset names users are likely to
type, at a fraction of the full font's size.
"""

import argparse
import os
import sys

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer
from fontTools import subset
from fontTools.ttLib.scaleUpem import scale_upem

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT_DIR = os.path.join(ROOT, "resources", "fonts")
DEFAULT_SOURCE = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf"

FAMILY = "Sylvane UI"
UNITS_PER_EM = 1000  # as the interface's layout was drawn for

# (file name, weight class, style name shown in menus, RIBBI subfamily)
FACES = [
    ("PTRootUIVFTweaks-News.ttf", 450, "News", "Regular"),
    ("PTRootUIVFTweaks-Bold.ttf", 700, "Bold", "Bold"),
]

UNICODE_RANGES = [
    (0x0020, 0x007E),   # Basic Latin
    (0x00A0, 0x00FF),   # Latin-1 Supplement
    (0x0100, 0x017F),   # Latin Extended-A
    (0x0180, 0x024F),   # Latin Extended-B
    (0x0370, 0x03FF),   # Greek
    (0x0400, 0x04FF),   # Cyrillic
    (0x1E00, 0x1EFF),   # Latin Extended Additional
    (0x2000, 0x206F),   # General Punctuation
    (0x20A0, 0x20BF),   # Currency
    (0x2100, 0x214F),   # Letterlike symbols
    (0x2190, 0x21FF),   # Arrows
    (0x2200, 0x22FF),   # Mathematical operators (minus sign, infinity)
    (0x25A0, 0x25FF),   # Geometric shapes
]

# Layout features worth keeping for interface text.
FEATURES = ["kern", "liga", "calt", "ccmp", "locl", "mark", "mkmk",
            "tnum", "case", "frac", "numr", "dnom", "sups", "subs"]


def build_face(source, file_name, weight, style, ribbi):
    font = TTFont(source)
    font = instancer.instantiateVariableFont(font, {"wght": weight}, inplace=False,
                                             overlap=instancer.OverlapMode.KEEP_AND_SET_FLAGS)

    options = subset.Options()
    options.layout_features = FEATURES
    options.name_IDs = ["*"]
    options.name_legacy = True
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = False
    options.drop_tables += ["DSIG", "STAT"]
    sub = subset.Subsetter(options)
    sub.populate(unicodes=[u for lo, hi in UNICODE_RANGES for u in range(lo, hi + 1)])
    sub.subset(font)
    scale_upem(font, UNITS_PER_EM)

    set_names(font, weight, style, ribbi)

    os2 = font["OS/2"]
    os2.usWeightClass = weight
    os2.fsType = 0  # installable: the OFL allows embedding
    bold = ribbi == "Bold"
    os2.fsSelection = (os2.fsSelection & ~0b1100001) | (0b100000 if bold else 0b1000000)
    font["head"].macStyle = 1 if bold else 0

    # Keep the source's dates so that a rebuild gives the same bytes.
    font.recalcTimestamp = False
    font["head"].modified = font["head"].created

    path = os.path.join(FONT_DIR, file_name)
    font.save(path)
    return path


def set_names(font, weight, style, ribbi):
    name = font["name"]
    source_version = name.getDebugName(5) or ""
    copyright_text = name.getDebugName(0) or ""
    licence = name.getDebugName(13) or ""
    licence_url = name.getDebugName(14) or ""
    name.names = []

    full = "%s %s" % (FAMILY, style)
    postscript = "%s-%s" % (FAMILY.replace(" ", ""), style)
    legacy_family = FAMILY if style == ribbi else full
    entries = {
        0: copyright_text,
        1: legacy_family,
        2: ribbi,
        3: "%s;%s" % (postscript, source_version),
        4: full,
        5: source_version,
        6: postscript,
        10: "Static instance of Inter at weight %d, renamed and reduced to the "
            "scripts and symbols of the Sylvane interface." % weight,
        13: licence,
        14: licence_url,
        16: FAMILY,
        17: style,
    }
    for name_id, text in entries.items():
        if text:
            name.setName(text, name_id, 3, 1, 0x409)
            name.setName(text, name_id, 1, 0, 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=DEFAULT_SOURCE, help="Inter variable font (wght axis)")
    args = parser.parse_args()
    if not os.path.exists(args.source):
        print("error: %s not found; install Debian's fonts-inter-variable" % args.source, file=sys.stderr)
        return 1
    os.makedirs(FONT_DIR, exist_ok=True)
    for file_name, weight, style, ribbi in FACES:
        path = build_face(args.source, file_name, weight, style, ribbi)
        font = TTFont(path)
        print("%s: %d bytes, %d glyphs, weight %d, %s %s" % (
            file_name, os.path.getsize(path), font["maxp"].numGlyphs,
            font["OS/2"].usWeightClass, font["name"].getDebugName(16), font["name"].getDebugName(17)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
