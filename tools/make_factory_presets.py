#!/usr/bin/env python3
"""Writes Sylvane's 29 factory presets (resources/presets/*.vltn) and checks them.

    tools/make_factory_presets.py            write all 29 files, then check them
    tools/make_factory_presets.py --check    only check the files on disk

Every factory preset is laid out the way JUCE's default XmlElement writer lays
out a user preset (declaration, empty line, two-space indentation, CRLF after
every line including the last), with the 27 stored parameters in a fixed order
and without `freeze` and `mixLock`.

Each factory file has a fixed byte size that the binary resource table and the
tests rely on. The stored values are chosen for their sound; the generator then
meets the size by writing some decimals with trailing zeros ("0.5" -> "0.50"),
which changes no value. A preset whose plain text is already longer than its
size is a design error and stops the script.

Five presets are kept verbatim as text (they are the reference voicings and
their exact decimal text matters); the other 24 are designed below.
"""

import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PRESET_DIR = os.path.join(ROOT, "resources", "presets")

EOL = "\r\n"

# Stored order of the PARAM lines.
PARAM_ORDER = [
    "inWidth", "loCut", "hiCut", "stages", "shape", "distance", "spread",
    "sizeLink", "stereo", "inertia", "fb", "fbPol", "xFb", "predly", "dly",
    "dlySync", "dlyLink", "modRate", "modDepth", "loGain", "midGain",
    "hiGain", "loFreq", "hiFreq", "mix", "outGain", "inf",
]

# Plain-value ranges of the stored parameters, read from the one place the
# plug-in writes them.
RANGES_HEADER = os.path.join(ROOT, "product", "parameters", "ParameterRanges.h")


def read_ranges(path):
    pattern = re.compile(r'ParameterRange\s+\w+\s*\{\s*"(\w+)",\s*([-0-9.e]+)f,\s*([-0-9.e]+)f,\s*([-0-9.e]+)f\s*\}')
    with open(path, encoding="utf-8") as f:
        found = {m.group(1): (float(m.group(2)), float(m.group(3))) for m in pattern.finditer(f.read())}
    missing = [p for p in PARAM_ORDER if p not in found]
    if missing:
        sys.exit("no range in %s for %s" % (path, ", ".join(missing)))
    return {p: found[p] for p in PARAM_ORDER}


RANGES = read_ranges(RANGES_HEADER)
SWITCHES = {"sizeLink", "fbPol", "xFb", "inf", "dlySync", "dlyLink"}

# The one stored value that lies outside its range on purpose: "Mist" keeps a
# stage count of 28, which loading clamps to the range's end.
OUT_OF_RANGE_ALLOWED = {("Mist", "stages")}

# File sizes in bytes, in resource (alphabetical) order.
SIZES = [
    ("Animated Atmosphere", 1161),
    ("Blurred Edges", 1159),
    ("Concomitance", 1155),
    ("Echoing Reflections", 1154),
    ("Ensemble", 1154),
    ("Evaporating Cloud", 1157),
    ("Flurry Flange", 1159),
    ("Fluttering Flow", 1156),
    ("Fuzzy Replica", 1157),
    ("Glacial Build", 1158),
    ("Hazy Delay", 1190),
    ("High-Mid Flutter", 1156),
    ("Imaginary Imbalance", 1155),
    ("Limitless Linger", 1156),
    ("Midrange Tail", 1160),
    ("Mist", 1163),
    ("Moving Resonances (Out of Phase)", 1162),
    ("Permeation", 1159),
    ("Reasonable Reverb", 1159),
    ("Reverberant Rust", 1165),
    ("Ringing Ripple", 1160),
    ("Short Reverse", 1158),
    ("Smeared Echo", 1159),
    ("Standing Waves", 1161),
    ("Succinct Space", 1158),
    ("Time Oddity", 1161),
    ("Warped Shadows", 1160),
    ("Wider Than Nothing", 1159),
    ("Wobbly Flicker", 1161),
]

# ---------------------------------------------------------------------------
# The five reference presets, as exact text, columns in PARAM_ORDER.
VERBATIM_COLUMNS = ["Animated Atmosphere", "Hazy Delay", "Mist",
                    "Moving Resonances (Out of Phase)", "Warped Shadows"]
VERBATIM_TABLE = """
inWidth  | -0.90   | 0.0                 | -1.0    | 0.0     | 0.5
loCut    | 20.0    | 20.0                | 20.0    | 300.0   | 150.0
hiCut    | 20000.0 | 20000.0             | 20000.0 | 20000.0 | 5000.0
stages   | 24.0    | 8.0                 | 28.0    | 4.0     | 11.0
shape    | 0.86    | 0.618               | 0.763   | 0.816   | 0.52
distance | 0.5     | 0.1                 | 1.85    | 0.06    | 0.366
spread   | 1.05    | 0.58                | 1.0     | 2.0     | 1.16
sizeLink | 1.0     | 0.0                 | 0.0     | 0.0     | 1.0
stereo   | 1.0     | 1.0                 | 1.0     | 0.0     | 1.0
inertia  | 0.3     | 0.11                | 0.30    | 0.5     | 0.5
fb       | 0.5     | 0.6                 | 0.567   | 0.99    | 0.2
fbPol    | 0.0     | 1.0                 | 0.0     | 1.0     | 0.0
xFb      | 1.0     | 1.0                 | 1.0     | 0.0     | 0.0
predly   | 0.0     | 0.08943779021501541 | 0.0     | 0.0     | 0.1
dly      | 0.03    | 0.04392227903008461 | 0.07    | 0.0     | 0.06
dlySync  | 0.0     | 1.0                 | 0.0     | 0.0     | 0.0
dlyLink  | 0.0     | 1.0                 | 0.0     | 0.0     | 1.0
modRate  | 0.5     | 1.5                 | 0.5     | 0.1     | 2.0
modDepth | 0.33    | 0.38                | 0.66    | 0.08    | 1.5
loGain   | 1.0     | 1.0                 | 1.0     | 1.0     | 1.0
midGain  | 1.0     | 1.0                 | 1.0     | 1.0     | 1.0
hiGain   | 0.7     | 0.7                 | 0.9     | 0.9     | 0.5
loFreq   | 300.0   | 300.0               | 300.0   | 300.0   | 300.0
hiFreq   | 3000.0  | 4400.0              | 3000.0  | 4000.0  | 10000.0
mix      | 0.35    | 0.5                 | 0.4     | 1.0     | 0.4
outGain  | 1.0     | 1.0                 | 1.0     | 0.5012  | 1.0
inf      | 0.0     | 0.0                 | 0.0     | 0.0     | 0.0
"""

# ---------------------------------------------------------------------------
# The 24 designed presets. One row per preset; columns grouped like the editor:
#
#   input:     inWidth  loCut  stages shape                      (hiCut stays open)
#   diffusion: distance spread sizeLink stereo inertia
#   loop:      fb fbPol xFb predly dly dlyLink                   (no tempo sync)
#   mod:       modRate modDepth
#   damping:   loGain hiGain loFreq hiFreq                       (midGain 1.0)
#   output:    mix outGain                                       (inf off)
#
# How the engine responds, as a reminder while voicing: a stage's shape near 1
# lets the signal pass and keeps its line ringing (dense, slow build-up), near 0
# it becomes a plain delay (discrete echoes); distance adds 40 ms per unit to
# every stage, spread scales the stage table (0..110 ms), stereo offsets left
# against right; fb and dly close the loop; the loop damping is relative to mid.
DESIGN_COLUMNS = [
    "inWidth", "loCut", "stages", "shape",
    "distance", "spread", "sizeLink", "stereo", "inertia",
    "fb", "fbPol", "xFb", "predly", "dly", "dlyLink",
    "modRate", "modDepth",
    "loGain", "hiGain", "loFreq", "hiFreq",
    "mix", "outGain",
]
DESIGN = [
    # name                     inW        stg         dist          lnk      inert         pol   predly        dlnk      depth        hiG        hiF           out
    #                                loCut    shape          sprd      ster          fb       xfb       dly        rate         loG         loF          mix
    # A soft, dark wash that rounds off every attack.
    ("Blurred Edges",          0.8,  60,  24, 0.8,    0.4,   0.4,   1, 1.3,  0.4,    0.55, 0, 1, 0.01,  0.02,  0,  0.7,  0.9,   0.8,  0.45, 250, 2200,   0.45, 1.0),
    # A dense bloom and a doubled echo side by side, wet and dry at par.
    ("Concomitance",           1.0,  20,  12, 0.7,    0.2,   1.4,   0, 1.6,  0.5,    0.4,  0, 1, 0.04,  0.1,   0,  0.6,  0.4,   1.0,  0.6,  300, 3500,   0.5,  1.0),
    # Few, nearly plain-delay stages far apart: distinct early reflections.
    ("Echoing Reflections",    0.7,  20,   6, 0.3,    0.9,   2.2,   0, 1.8,  0.3,    0.4,  0, 1, 0.0,   0.15,  0,  0.3,  0.1,   0.8,  0.5,  300, 3000,   0.3,  1.0),
    # Three short stages, wide stereo offset, deep slow modulation: a chorus.
    ("Ensemble",               1.0,  20,   3, 0.3,    0.3,   0.2,   0, 2.5,  0.2,    0.15, 0, 0, 0.0,   0.0,   0,  0.8,  2.2,   1.0,  0.9,  300, 5000,   0.5,  1.0),
    # A big tail whose lows and highs fade first, so it thins out as it dies.
    ("Evaporating Cloud",      0.6,  120, 24, 0.8,    1.2,   1.3,   0, 1.5,  1.0,    0.8,  0, 1, 0.05,  0.08,  0,  0.4,  0.9,   0.6,  0.3,  400, 2000,   0.4,  1.0),
    # Two near-zero stages in a tight loop, swept by a slow LFO: a flanger.
    ("Flurry Flange",          1.0,  20,   2, 0.2,    0.05,  0.1,   0, 0.4,  0.1,    0.82, 0, 0, 0.0,   0.0,   0,  0.6,  2.5,   1.0,  0.85, 300, 6000,   0.5,  0.5012),
    # A medium room carried on a fast, shallow wobble.
    ("Fluttering Flow",        0.5,  20,  16, 0.7,    0.35,  0.8,   0, 1.2,  0.5,    0.6,  0, 1, 0.0,   0.04,  0,  6.5,  1.2,   1.0,  0.6,  300, 3500,   0.4,  1.0),
    # A single long repeat, blurred by a short diffuser and darkened each pass.
    ("Fuzzy Replica",          0.0,  100,  8, 0.6,    0.1,   0.5,   0, 1.0,  0.5,    0.5,  0, 0, 0.0,   0.28,  0,  1.2,  0.7,   0.7,  0.45, 350, 2500,   0.35, 1.0),
    # A vast, slow-settling space that swells under sustained notes.
    ("Glacial Build",          0.7,  20,  24, 0.92,   2.4,   1.8,   0, 1.4,  5.0,    0.9,  0, 1, 0.12,  0.1,   0,  0.12, 0.8,   0.9,  0.5,  200, 2800,   0.55, 1.0),
    # Lows cut hard in the loop; a quick flutter on the upper mids.
    ("High-Mid Flutter",       0.5,  250, 10, 0.7,    0.1,   0.6,   0, 1.0,  0.5,    0.7,  0, 1, 0.0,   0.03,  0,  7.5,  1.0,   0.2,  0.6,  900, 6000,   0.4,  1.0),
    # Left and right stages far apart and the loop inverted: a lopsided space.
    ("Imaginary Imbalance",    -0.4, 20,   9, 0.7,    0.5,   1.2,   0, 3.0,  0.5,    0.6,  1, 1, 0.0,   0.05,  0,  0.4,  0.5,   1.0,  0.7,  300, 3000,   0.4,  1.0),
    # Near-unity feedback and light damping: a tail that hangs on and on.
    ("Limitless Linger",       0.5,  20,  24, 0.8,    1.4,   1.4,   1, 1.2,  0.8,    0.97, 0, 1, 0.0,   0.06,  0,  0.3,  0.5,   1.0,  0.8,  200, 5000,   0.4,  1.0),
    # Both outer bands damped strongly: only the middle of the tail survives.
    ("Midrange Tail",          0.5,  80,  16, 0.82,   0.3,   0.6,   0, 1.0,  0.5,    0.85, 0, 1, 0.03,  0.05,  0,  0.5,  0.45,  0.3,  0.3,  600, 2400,   0.4,  1.0),
    # A late, dense, slowly moving field that seeps in after the source.
    ("Permeation",             1.0,  20,  24, 0.88,   0.9,   1.2,   0, 1.7,  1.5,    0.72, 0, 1, 0.09,  0.04,  0,  0.2,  1.1,   0.8,  0.55, 250, 3200,   0.5,  1.0),
    # A plain, natural-sounding hall: the sensible starting point.
    ("Reasonable Reverb",      0.5,  40,  16, 0.65,   0.05,  0.3,   0, 1.0,  0.5,    0.75, 0, 1, 0.02,  0.01,  0,  0.8,  0.3,   0.9,  0.6,  250, 4000,   0.3,  1.0),
    # Few tight stages, inverted loop, lows and highs eaten away: a corroded
    # metallic ring.
    ("Reverberant Rust",       0.3,  180,  6, 0.42,   0.137, 0.385, 0, 0.6,  0.2,    0.865, 1, 0, 0.0,  0.007, 0,  0.15, 0.1,   0.4,  0.3,  450, 1800,   0.45, 1.0),
    # Four highly resonant stages in a tight loop, rippled by a fast LFO.
    ("Ringing Ripple",         0.5,  20,   4, 0.9,    0.02,  0.3,   0, 0.8,  0.2,    0.96, 0, 0, 0.0,   0.0,   0,  3.5,  0.25,  1.0,  0.8,  300, 6000,   0.45, 0.5012),
    # Many stages that mostly delay: a swell that rises for 300 ms and stops,
    # like a short reversed reverb.
    ("Short Reverse",          0.5,  20,  24, 0.4,    0.03,  0.3,   0, 1.25, 0.3,    0.0,  0, 0, 0.0,   0.0,   0,  0.5,  0.25,  1.0,  0.75, 300, 5000,   0.7,  1.0),
    # A long echo whose repeats diffuse and darken.
    ("Smeared Echo",           0.5,  90,  12, 0.62,   0.08,  0.5,   0, 1.4,  0.5,    0.55, 0, 1, 0.0,   0.33,  0,  0.9,  0.6,   0.7,  0.5,  300, 2800,   0.35, 1.0),
    # Two fixed stages, no stereo offset, no motion: static room modes.
    ("Standing Waves",         0.0,  60,   2, 0.5,    0.11,  0.45,  0, 0.0,  0.5,    0.96, 0, 0, 0.0,   0.0,   0,  0.1,  0.0,   0.8,  0.85, 300, 3000,   0.5,  0.5012),
    # A short, tight room that adds space without a tail.
    ("Succinct Space",         0.6,  20,  12, 0.6,    0.03,  0.3,   0, 0.8,  0.2,    0.5,  0, 1, 0.0,   0.0,   0,  1.1,  0.15,  0.9,  0.7,  300, 5000,   0.25, 1.0),
    # Wide-spaced echoes, inverted and crossed, with slow pitch drift.
    ("Time Oddity",            0.5,  20,   9, 0.46,   0.75,  2.6,   0, 2.2,  2.5,    0.58, 1, 1, 0.09,  0.18,  0,  0.35, 2.0,   1.0,  0.6,  300, 3000,   0.45, 1.0),
    # No tail at all, only a maximal left/right offset: pure width.
    ("Wider Than Nothing",     1.0,  20,   4, 0.5,    0.01,  0.12,  0, 3.0,  0.5,    0.0,  0, 0, 0.0,   0.0,   0,  0.3,  0.1,   1.0,  1.0,  300, 3000,   0.5,  0.7071),
    # Fast, full-depth modulation on a small space: a shimmering wobble.
    ("Wobbly Flicker",         0.5,  20,   8, 0.64,   0.25,  0.7,   0, 1.3,  0.5,    0.5,  0, 1, 0.0,   0.02,  0,  9.0,  3.0,   1.0,  0.65, 300, 4500,   0.45, 1.0),
]

# Stored the same in every designed preset.
DESIGN_FIXED = {"hiCut": 20000.0, "midGain": 1.0, "inf": 0.0, "dlySync": 0.0}

# Which decimals take a trailing zero first when a file needs padding.
PAD_ORDER = ["shape", "mix", "inertia", "modDepth", "fb", "stereo", "spread",
             "distance", "hiGain", "loGain", "inWidth", "modRate"]


# ---------------------------------------------------------------------------
def number_text(value):
    """Shortest decimal text that reads back as the same double, always with a
    decimal point (as JUCE writes a double held in a var)."""
    text = repr(float(value))
    if "e" in text or "inf" in text or "nan" in text:
        raise ValueError("value %r cannot be written as plain decimal text" % value)
    return text


def document(values):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "",
             '<SylvanePreset version="1.0">', "  <Parameters>"]
    lines += ['    <PARAM id="%s" value="%s"/>' % (pid, values[pid]) for pid in PARAM_ORDER]
    lines += ["  </Parameters>", "</SylvanePreset>"]
    return (EOL.join(lines) + EOL).encode("ascii")


def verbatim_presets():
    presets = {name: {} for name in VERBATIM_COLUMNS}
    for line in VERBATIM_TABLE.strip().splitlines():
        cells = [c.strip() for c in line.split("|")]
        pid, texts = cells[0], cells[1:]
        assert len(texts) == len(VERBATIM_COLUMNS), line
        for name, text in zip(VERBATIM_COLUMNS, texts):
            presets[name][pid] = text
    return presets


def designed_presets(sizes):
    presets = {}
    for row in DESIGN:
        name, cells = row[0], row[1:]
        assert len(cells) == len(DESIGN_COLUMNS), name
        numbers = dict(zip(DESIGN_COLUMNS, cells))
        numbers.update(DESIGN_FIXED)
        values = {pid: number_text(numbers[pid]) for pid in PARAM_ORDER}
        presets[name] = pad_to_size(name, values, sizes[name])
    return presets


def pad_to_size(name, values, size):
    """Append trailing zeros to decimals (value unchanged) until the document
    has exactly `size` bytes; round-robin over PAD_ORDER so no single number
    grows a long tail of zeros."""
    missing = size - len(document(values))
    if missing < 0:
        raise SystemExit("%s: plain text is %d bytes over its size %d; shorten a value"
                         % (name, -missing, size))
    while missing > 0:
        for pid in PAD_ORDER:
            if missing == 0:
                break
            values[pid] += "0"
            missing -= 1
    return values


def all_presets():
    sizes = dict(SIZES)
    presets = verbatim_presets()
    presets.update(designed_presets(sizes))
    assert sorted(presets) == sorted(sizes), "preset table and size table disagree"
    return presets


def file_path(name):
    return os.path.join(PRESET_DIR, name + ".vltn")


def write_all():
    os.makedirs(PRESET_DIR, exist_ok=True)
    presets = all_presets()
    for name, _ in SIZES:
        with open(file_path(name), "wb") as f:
            f.write(document(presets[name]))


# ---------------------------------------------------------------------------
LINE_RE = re.compile(r'^    <PARAM id="([A-Za-z]+)" value="(-?[0-9]+\.[0-9]+)"/>$')


def check_all():
    """Check every file on disk against the layout, the sizes, the ranges and
    the properties of the set. Returns a list of problems."""
    problems = []
    stored = {}
    expected = all_presets()

    if [n for n, _ in SIZES] != sorted((n for n, _ in SIZES), key=lambda s: s.encode()):
        problems.append("size table is not in byte order of the file names")

    for name, size in SIZES:
        path = file_path(name)
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            problems.append("%s: cannot read (%s)" % (name, e))
            continue
        if len(data) != size:
            problems.append("%s: %d bytes, expected %d" % (name, len(data), size))
        if data != document(expected[name]):
            problems.append("%s: differs from the generator's text" % name)
        try:
            text = data.decode("ascii")
        except UnicodeDecodeError:
            problems.append("%s: not plain ASCII" % name)
            continue
        if not text.endswith(EOL) or "\n" in text.replace(EOL, ""):
            problems.append("%s: lines must all end in CRLF, the last one too" % name)
        lines = text[:-len(EOL)].split(EOL)
        if len(lines) != 33:
            problems.append("%s: %d lines, expected 33" % (name, len(lines)))
            continue
        head = ['<?xml version="1.0" encoding="UTF-8"?>', "",
                '<SylvanePreset version="1.0">', "  <Parameters>"]
        if lines[:4] != head or lines[31:] != ["  </Parameters>", "</SylvanePreset>"]:
            problems.append("%s: header or closing lines differ" % name)
        values = {}
        for i, line in enumerate(lines[4:31]):
            m = LINE_RE.match(line)
            if not m:
                problems.append("%s: line %d is not a PARAM line: %r" % (name, i + 5, line))
                continue
            pid, value = m.group(1), m.group(2)
            if pid != PARAM_ORDER[i]:
                problems.append("%s: PARAM %d is %s, expected %s" % (name, i + 1, pid, PARAM_ORDER[i]))
            values[pid] = value
        stored[name] = values
        for pid, text in values.items():
            v = float(text)
            lo, hi = RANGES[pid]
            if not lo <= v <= hi and (name, pid) not in OUT_OF_RANGE_ALLOWED:
                problems.append("%s: %s = %s outside %g..%g" % (name, pid, text, lo, hi))
            if pid in SWITCHES and text not in ("0.0", "1.0"):
                problems.append("%s: switch %s = %s" % (name, pid, text))
            if pid == "stages" and v != int(v):
                problems.append("%s: stages %s is not a whole number" % (name, text))

    if len(stored) == len(SIZES):
        problems += check_set(stored)
    return problems


def check_set(stored):
    problems = []

    def names_where(pred):
        return sorted(n for n, v in stored.items() if pred(v))

    if names_where(lambda v: float(v["dlySync"]) >= 0.5) != ["Hazy Delay"]:
        problems.append("only Hazy Delay may have tempo sync on")
    if names_where(lambda v: v["hiCut"] != "20000.0") != ["Warped Shadows"]:
        problems.append("only Warped Shadows may have hiCut other than 20000.0")
    if names_where(lambda v: v["midGain"] != "1.0"):
        problems.append("midGain must be 1.0 everywhere")
    if names_where(lambda v: v["inf"] != "0.0"):
        problems.append("inf must be 0.0 everywhere")
    gains = [v["outGain"] for v in stored.values()]
    if (gains.count("1.0"), gains.count("0.5012"), gains.count("0.7071")) != (24, 4, 1):
        problems.append("outGain must be 1.0 in 24 presets, 0.5012 in 4, 0.7071 in 1")
    if stored["Wider Than Nothing"]["outGain"] != "0.7071":
        problems.append("Wider Than Nothing must store outGain 0.7071")
    long_decimals = names_where(lambda v: any(len(v[p].split(".")[1]) == 17 for p in ("predly", "dly")))
    if long_decimals != ["Hazy Delay"]:
        problems.append("only Hazy Delay writes its delays with 17 decimals")
    out_of_range = sorted((n, p) for n, v in stored.items() for p, t in v.items()
                          if not RANGES[p][0] <= float(t) <= RANGES[p][1])
    if set(out_of_range) != OUT_OF_RANGE_ALLOWED:
        problems.append("out-of-range values: %r" % out_of_range)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only verify the files on disk")
    args = parser.parse_args()
    if not args.check:
        write_all()
    problems = check_all()
    for p in problems:
        print("error:", p, file=sys.stderr)
    if problems:
        return 1
    print("%d factory presets OK" % len(SIZES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
