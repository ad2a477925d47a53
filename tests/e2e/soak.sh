#!/usr/bin/env bash
# soak.sh EXE ASSETS [LEVELS]: the scripted player solves LEVELS levels (default 100)
# of an endless game with challenges, bonus levels and packages on, and the run
# shows no crash, no error in the log, resident memory that stays flat, and the
# stored progress of the last level solved. The long run is LEVELS=500 or more
# (docs/hardening.md); it prints the figures it checked.
set -euo pipefail
exe="$1"; assets="$2"; levels="${3:-100}"
work="$(mktemp -d)"; [ -n "${DRAWFIX_KEEP_WORK:-}" ] && echo "work: $work" || trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/headless-game.sh"
make_endless_assets "$work/generated"
write_mode_switches "$work/switches.json"

every=5
start=$(date +%s%N)
status=0
"$exe" --headless --assets "$assets" --generated "$work/generated" --data-dir "$work/data" --seed 7 \
  --remote-config "$work/switches.json" --autoplay --levels "$levels" --frames $((levels * 600)) \
  --memory-every "$every" --trace-events "$work/trace.jsonl" --log "$work/log.txt" >"$work/out.txt" 2>&1 || status=$?
seconds=$(awk -v ns=$(( $(date +%s%N) - start )) 'BEGIN { printf "%.1f", ns / 1e9 }')
[ "$status" -eq 0 ] || { echo "the game exited with $status"; tail -20 "$work/out.txt"; exit 1; }

solved=$(grep -c '"event":"OnLineGood"' "$work/trace.jsonl" || true)
bonus=$(grep -c '"event":"BonusLevelStarted"' "$work/trace.jsonl" || true)
packs=$(grep -c '"event":"ShowPacks"' "$work/trace.jsonl" || true)
unlocked=$(grep -c '"event":"ChallengeUnlocked"' "$work/trace.jsonl" || true)
[ "$solved" -ge "$levels" ] || { echo "solved $solved of $levels levels"; exit 1; }
[ "$bonus" -gt 0 ] && [ "$packs" -gt 0 ] && [ "$unlocked" -gt 0 ] ||
  { echo "not every mode came up: $bonus bonus levels, $packs package screens, $unlocked challenges unlocked"; exit 1; }

# Every error in the log is a failure: this run provokes none.
if grep -q '^\[error\]' "$work/log.txt"; then
  echo "errors in the log:"; grep '^\[error\]' "$work/log.txt" | sort | uniq -c | head -20; exit 1
fi

# Memory, sampled every 5 levels with free memory handed back to the system first:
# the bytes allocated besides the decoded images, the decoded images and the scene's
# objects (the allocator's and the engine's own counts, the same in every run of the
# same seed) and the resident size (moved by the allocator's layout and the machine's
# load). The images are the pictures of the levels loaded at the time, several
# megabytes apart from one level to the next: apart from them the rest is flat to a
# few kilobytes, and a leak shows. The first quarter of the run (at least 25 levels)
# fills the pools and caches and is left out; through the rest a line is fitted by
# the median of the slopes between every two samples, which a few odd samples cannot
# tilt, and its rise over the run is compared with the median: a leak raises it. The
# allocated bytes may rise 3 %, the objects 5 %, the images and the resident size 15 %.
sed -n 's/.*Memory: \([0-9]*\) levels started, \([0-9]*\) kB resident, \([0-9]*\) kB allocated, \([0-9]*\) scene objects, \([0-9]*\) kB of decoded images\./\1 \2 \3 \4 \5/p' \
  "$work/log.txt" | awk '{ print $0, $3 - $5 }' >"$work/memory.txt"
warmup=$(( levels / 4 > 25 ? levels / 4 : 25 ))
count=$(awk -v w="$warmup" '$1 > w' "$work/memory.txt" | wc -l)
[ "$count" -ge 8 ] || { echo "only $count memory samples after the first $warmup levels"; exit 1; }
# median: the middle of the numbers on stdin.
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# rise COLUMN: "median first-fit last-fit rise%" of a column against levels started.
rise() {
  local samples="$work/samples.txt" slope mid span
  awk -v c="$1" -v w="$warmup" '$1 > w { print $1, $c }' "$work/memory.txt" >"$samples"
  slope=$(awk '{ x[NR] = $1; y[NR] = $2 } END { for (i = 1; i <= NR; i++) for (j = i + 1; j <= NR; j++)
    if (x[j] != x[i]) print (y[j] - y[i]) / (x[j] - x[i]) }' "$samples" | median)
  mid=$(awk '{ print $2 }' "$samples" | median)
  span=$(awk 'NR == 1 { a = $1 } { b = $1 } END { print b - a }' "$samples")
  awk -v s="$slope" -v m="$mid" -v d="$span" 'BEGIN { printf "%d %d %d %.2f\n", m, m - s * d / 2, m + s * d / 2, s * d * 100 / m }'
}
printf 'soak: %d levels solved in %s s (%d bonus levels, %d package screens, %d challenges unlocked)\n' \
  "$solved" "$seconds" "$bonus" "$packs" "$unlocked"
grown=""
for figure in "6 kB_allocated_besides_images 3" "5 kB_of_decoded_images 15" "4 scene_objects 5" "2 kB_resident 15"; do
  set -- $figure
  name=${2//_/ }
  read -r mean a b pct < <(rise "$1")
  echo "soak: $name over $count samples after level $warmup: median $mean, fitted $a to $b: rise $pct % (at most $3 %)"
  echo "$pct" | awk -v max="$3" '{ exit !($1 <= max) }' || grown="$grown $name rose by $pct %;"
done
[ -z "$grown" ] || { echo "memory grew:$grown"; exit 1; }

# The stored progress: the level after the last one solved (progress is saved on a
# good line), the last level itself when the run ended as it began, or for a bonus
# level the level it was started at. A challenge's levels are not stored progress.
normal=$(grep '"set":"normal"' "$work/trace.jsonl" | grep -E '"event":"(OnLevelStarted|OnLineGood)"')
last_start=$(echo "$normal" | grep '"event":"OnLevelStarted"' | tail -n 1)
last_level=$(echo "$last_start" | sed -n 's/.*"level":\([0-9]*\).*/\1/p')
expected=$last_level
echo "$normal" | tail -n 1 | grep -q '"event":"OnLineGood"' && expected=$((last_level + 1))
echo "$last_start" | grep -q '"key":"bonus-' && expected=$(echo "$last_start" | sed -n 's/.*"stored":\([0-9]*\).*/\1/p')
level=$(stored "$work/data" Level)
[ "$level" = "$expected" ] || { echo "stored level $level, expected $expected after: $last_start"; exit 1; }
coins=$(shown_coins "$work/trace.jsonl")
if [ -n "$coins" ]; then
  [ "$(stored "$work/data" Coins)" = "$coins" ] || { echo "stored coins differ from the last shown, $coins"; exit 1; }
fi
echo "soak: stored level $level as expected; ok"
