#!/usr/bin/env bash
# soak.sh EXE ASSETS [LEVELS]: the scripted player solves LEVELS levels (default 100)
# of an endless game with challenges, bonus levels and packages on, and the run
# shows no crash, no error in the log, resident memory that stays flat, and the
# stored progress of the last level solved. The long run is LEVELS=500 or more
# (docs/hardening.md); it prints the figures it checked.
set -euo pipefail
exe="$1"; assets="$2"; levels="${3:-100}"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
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

# Resident memory, sampled every 5 levels: the highest sample of the last 100 levels
# (a third of a short run) within 5 % of the highest of the first 100. Which level
# is loaded moves single samples by 20 %; a leak moves the peaks.
mapfile -t rss < <(sed -n 's/.*Memory: [0-9]* levels started, \([0-9]*\) kB resident\./\1/p' "$work/log.txt")
count=${#rss[@]}
window=$(( levels >= 300 ? 100 / every : count / 3 ))
[ "$window" -ge 1 ] || { echo "only $count memory samples"; exit 1; }
peak() { local max=0 v; for v in "$@"; do [ "$v" -gt "$max" ] && max=$v; done; echo "$max"; }
mean() { local sum=0 v; for v in "$@"; do sum=$((sum + v)); done; echo $((sum / $#)); }
first=$(peak "${rss[@]:0:$window}"); last=$(peak "${rss[@]:$((count - window)):$window}")
growth=$(awk -v a="$first" -v b="$last" 'BEGIN { printf "%.2f", (b - a) * 100 / a }')
printf 'soak: %d levels solved in %s s (%d bonus levels, %d package screens, %d challenges unlocked)\n' \
  "$solved" "$seconds" "$bonus" "$packs" "$unlocked"
echo "soak: resident memory, first $((window * every)) levels: peak ${first} kB, mean $(mean "${rss[@]:0:$window}") kB;" \
  "last $((window * every)): peak ${last} kB, mean $(mean "${rss[@]:$((count - window)):$window}") kB; peak growth ${growth} %"
echo "$growth" | awk '{ exit !($1 <= 5) }' || { echo "resident memory grew by ${growth} %"; exit 1; }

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
