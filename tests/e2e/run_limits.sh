#!/usr/bin/env bash
# Runs that used to go on for ever end: a headless screenshot with no frame limit
# takes its shot after a short run, and the scripted player stops (saying so in the
# log) when no level can be played.
set -euo pipefail
exe="$1"; assets="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/headless-game.sh"
timeout 120 "$exe" --headless --assets "$assets" --data-dir "$work/data" --screenshot "$work/shot.png" \
  >"$work/out.txt" 2>&1 || { echo "the screenshot run did not end well"; tail -3 "$work/out.txt"; exit 1; }
[ -s "$work/shot.png" ] || { echo "no screenshot written"; exit 1; }
mkdir -p "$work/no-levels"
timeout 300 "$exe" --headless --assets "$assets" --generated "$work/no-levels" --data-dir "$work/data2" --autoplay \
  --levels 3 --log "$work/log.txt" >"$work/out2.txt" 2>&1 || { echo "the autoplay run without levels did not end"; exit 1; }
grep -q "found no level to play" "$work/log.txt" || { echo "the log does not say why the run ended"; exit 1; }
echo "run limits ok"
