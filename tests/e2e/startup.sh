#!/usr/bin/env bash
# The executable starts headless, raises OnGameStarted exactly once and exits 0.
set -euo pipefail
exe="$1"; assets="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
"$exe" --headless --frames 120 --assets "$assets" --data-dir "$work/data" --trace-events "$work/t.jsonl"
count=$(grep -c '"event":"OnGameStarted"' "$work/t.jsonl" || true)
[ "$count" -eq 1 ] || { echo "OnGameStarted raised $count times"; exit 1; }
"$exe" --help | grep -q -- "--trace-events"
if "$exe" --frames nope 2>/dev/null; then echo "a bad option was accepted"; exit 1; fi
# No display: an unlimited run stops at once and says how to run without a window;
# a run with a limit goes on headless.
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$exe" --assets "$assets" --data-dir "$work/data" "$@"; }
status=0; nodisplay >"$work/nodisplay.txt" 2>&1 || status=$?
[ "$status" -eq 1 ] && grep -q -- "--headless" "$work/nodisplay.txt" ||
  { echo "without a display the game exited with $status:"; cat "$work/nodisplay.txt"; exit 1; }
nodisplay --frames 30 >/dev/null 2>&1 || { echo "a limited run without a display failed"; exit 1; }
echo "startup ok"
