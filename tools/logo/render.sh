#!/usr/bin/env bash
# Renders logo.svg into the committed ui/logo.png and icons/icon.ico. Needs rsvg-convert
# (librsvg2-bin) and Debian's /usr/bin/python3 with PIL (python3-pil).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
raw=$(mktemp --suffix=.png)
trap 'rm -f "$raw"' EXIT
rsvg-convert --width=256 --height=256 --background-color=white "$here/logo.svg" --output="$raw"
/usr/bin/python3 "$here/write_png.py" "$raw" "$root/ui/logo.png" "$root/icons/icon.ico"
