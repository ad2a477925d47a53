#!/usr/bin/env bash
# Headless screenshots: one frame and every Nth frame, 1080 x 1920 PNGs, written
# without a display; the demo scene draws something other than the clear colour.
set -euo pipefail
exe="$1"; assets="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --headless --frames 12 --assets "$assets" --data-dir "$work/data" \
    --screenshot "$work/one.png" --at-frame 10 --screenshot-every 4 "$work/every"
[ "$(head -c 8 "$work/one.png" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || { echo "not a PNG"; exit 1; }
[ "$(size "$work/one.png")" = "1080x1920" ] || { echo "wrong size $(size "$work/one.png")"; exit 1; }
[ "$(ls "$work/every" | tr '\n' ' ')" = "frame-000004.png frame-000008.png frame-000012.png " ] || { ls "$work/every"; exit 1; }
# Without --frames the run ends once the shot is taken.
env -u DISPLAY "$exe" --headless --demo-scene --assets "$assets" --data-dir "$work/data" --screenshot "$work/demo.png" --at-frame 3
[ "$(size "$work/demo.png")" = "1080x1920" ]
# A frame of one colour packs to about 84 KB; the demo's picture, text and trail to more.
[ "$(stat -c %s "$work/demo.png")" -gt 100000 ] || { echo "the demo drew nothing"; exit 1; }
echo "screenshot ok"
