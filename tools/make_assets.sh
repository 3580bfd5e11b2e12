#!/bin/sh
# Regenerates every file under resources/ that a generator owns, then checks
# the factory presets. Needs Debian's python3 with python3-fonttools and
# python3-shapely, and fonts-inter-variable; pass --png DIR to also render
# previews of the icon font and the artwork (python3-pil, librsvg2-bin).
set -eu
here=$(dirname "$0")
py=/usr/bin/python3

png=""
if [ "${1:-}" = "--png" ]; then
    png=${2:?"--png needs a folder"}
    mkdir -p "$png"
fi

"$py" "$here/make_factory_presets.py"
"$py" "$here/make_ui_font.py"
if [ -n "$png" ]; then
    "$py" "$here/make_icon_font.py" --png "$png/icon-font.png"
    "$py" "$here/make_artwork.py" --png "$png"
else
    "$py" "$here/make_icon_font.py"
    "$py" "$here/make_artwork.py"
fi
"$py" "$here/make_factory_presets.py" --check
