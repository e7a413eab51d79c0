#!/usr/bin/env bash
# Makes the PNGs in this folder from their SVG sources: each picture at its size in the window
# and at twice that size (name@2x.png) for high-density screens. Needs Qt 6 Svg development files
# and the Noto CJK fonts.
set -euo pipefail
cd "$(dirname "$0")"
tool=$(mktemp -d)/svg2png
g++ -std=c++20 -fPIC svg2png.cpp $(pkg-config --cflags --libs Qt6Svg Qt6Gui Qt6Core) -o "$tool"
export QT_QPA_PLATFORM=offscreen
for name in splash mainpic banner aboutbanner; do
    "$tool" "$name.svg" "$name.png" 1
    "$tool" "$name.svg" "$name@2x.png" 2
done
"$tool" drivoq.svg drivoq.png 1
"$tool" drivoq.svg drivoq-48.png 0.1875
# The icon at each size of the icon theme (the program's own 256-pixel one serves 256x256).
for size in 16:0.0625 32:0.125 64:0.25 128:0.5; do
    "$tool" drivoq.svg "drivoq-${size%:*}.png" "${size#*:}"
done
rm -rf "$(dirname "$tool")"
