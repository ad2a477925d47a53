#!/usr/bin/env bash
# In a real window (on a virtual X display): level 2 is started, the window is made
# larger mid-level, and the level's hint path is drawn with real pointer events at
# the new size. The line must be judged good: a verdict may not depend on the
# window's size or on when it changed.
#   tests/e2e/window_resize.sh build/test/drawfix assets      (needs Xvfb and xdotool)
set -euo pipefail
exe="$(readlink -f "$1")"; assets="$(readlink -f "$2")"
for tool in Xvfb xdotool jq; do
  command -v "$tool" >/dev/null || { echo "window_resize needs $tool (scripts/setup-deps.sh installs it)"; exit 1; }
done
work="$(mktemp -d)"
xvfb=""; game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DRAWFIX_PING_ADDRESS=127.0.0.1 SDL_AUDIODRIVER=dummy
generated="$(dirname "$exe")/generated"
level="$generated/levels/002-apple-stem/level.json"
[ -f "$level" ] || { echo "no compiled level 2 in $generated"; exit 1; }

# Level 1 played headless first, so that the window opens on level 2.
"$exe" --headless --assets "$assets" --data-dir "$work/data" --autoplay --levels 1 --frames 3000 >/dev/null 2>&1

# A display of its own: Xvfb picks a free number and writes it to the pipe.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1400x2000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 20 display <&3 || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$display"

# The logo's play button is pressed by the game's own script; the drawing is the player's.
printf 'waitsec 2\nclick Play\n' >"$work/enter.txt"
"$exe" --assets "$assets" --data-dir "$work/data" --script "$work/enter.txt" --trace-events "$work/trace.jsonl" \
  --seconds 60 >"$work/game.log" 2>&1 &
game=$!
window="$(timeout 20 xdotool search --sync --name '^Drawfix$' | head -n 1)" ||
  { echo "no game window:"; cat "$work/game.log"; exit 1; }

# Waits until the trace holds an event (after line N when given).
wait_for() {
  local event="$1" after="${2:-0}"
  for _ in $(seq 1 200); do
    tail -n +"$((after + 1))" "$work/trace.jsonl" 2>/dev/null | grep -q "\"event\":\"$event\"" && return 0
    sleep 0.1
  done
  echo "no $event in the trace"; return 1
}
wait_for AllowDrawing
sleep 2 # the picture slides in and the tutorial hand starts

# Twice as large mid-level (540 x 960 to 1080 x 1920), as a player dragging the
# window's corner or switching to the whole screen would.
xdotool windowsize "$window" 1080 1920
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")" # WIDTH, HEIGHT
[ "$WIDTH" -eq 1080 ] && [ "$HEIGHT" -eq 1920 ] || { echo "the window is ${WIDTH}x$HEIGHT, not 1080x1920"; exit 1; }

# The hint dots in window pixels: the game draws into the largest 9:16 area of the
# window, 20 world units high, the picture at the origin; window y points down.
mapfile -t dots < <(jq -r '.children[] | select(.name == "Hints") | .children[].position | "\(.[0]) \(.[1])"' "$level")
[ "${#dots[@]}" -ge 2 ] || { echo "no hint dots in $level"; exit 1; }
points=()
for dot in "${dots[@]}"; do
  points+=("$(awk -v w="$WIDTH" -v h="$HEIGHT" -v d="$dot" 'BEGIN {
    split(d, p, " "); gw = w; gh = h;
    if (w * 16 > h * 9) gw = int(h * 9 / 16); else gh = int(w * 16 / 9);
    ox = int((w - gw) / 2); oy = int((h - gh) / 2); ppu = gh / 20;
    printf "%d %d", ox + gw / 2 + p[1] * ppu, oy + gh / 2 - p[2] * ppu }')")
done

lines_before=$(wc -l <"$work/trace.jsonl")
# The stroke: down at the first dot, through the others in small steps, up at the last.
read -r x y <<<"${points[0]}"
xdotool mousemove --window "$window" "$x" "$y"
sleep 0.2
xdotool mousedown 1
sleep 0.1
px=$x; py=$y
for point in "${points[@]:1}"; do
  read -r x y <<<"$point"
  for step in 1 2 3 4; do
    xdotool mousemove --window "$window" $((px + (x - px) * step / 4)) $((py + (y - py) * step / 4))
    sleep 0.04
  done
  px=$x; py=$y
done
sleep 0.1
xdotool mouseup 1

wait_for OnLineFinished "$lines_before"
sleep 0.5
verdicts="$(tail -n +"$((lines_before + 1))" "$work/trace.jsonl" | grep -o '"event":"OnLine\(Good\|Bad\)"' || true)"
case "$verdicts" in
  '"event":"OnLineGood"') echo "window_resize ok: level 2's hint path is good after the resize" ;;
  *) echo "after the resize the hint path was judged: ${verdicts:-nothing}"; cat "$work/game.log"; exit 1 ;;
esac
