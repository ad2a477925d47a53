#!/usr/bin/env bash
# kill_during_play.sh EXE ASSETS [KILLS]: the scripted player plays an endless game
# (challenges, bonus levels and packages on) and the process is killed (SIGKILL) at
# a random moment, KILLS times (default 15), each time restarted with the same data
# directory. Every start resumes at the stored level, nothing in the log is an
# error, and after each kill the stored level and coins are never behind what the
# player was shown by more than the level in play. The long run is KILLS=200
# (docs/hardening.md).
set -euo pipefail
exe="$1"; assets="$2"; kills="${3:-15}"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/headless-game.sh"
make_endless_assets "$work/generated"
write_mode_switches "$work/switches.json"
RANDOM=12 # the same kill moments every run

data="$work/data"
challenges=$(jq '.m_levels | length' "$assets/config/ChallengeConfig.json")
fail() { echo "kill $i: $*"; exit 1; }
min_wait=1000; max_wait=0; killed_mid_level=0; killed_loading=0
for i in $(seq 1 "$kills"); do
  trace="$work/trace-$i.jsonl"; log="$work/log-$i.txt"
  before=$(stored "$data" Level); before=${before:-0}
  "$exe" --headless --assets "$assets" --generated "$work/generated" --data-dir "$data" --seed "$i" \
    --remote-config "$work/switches.json" --autoplay --autoplay-policy mixed --trace-events "$trace" --log "$log" \
    >"$work/out-$i.txt" 2>&1 &
  pid=$!
  wait_ms=$((200 + RANDOM % 1800))
  [ "$wait_ms" -lt "$min_wait" ] && min_wait=$wait_ms
  [ "$wait_ms" -gt "$max_wait" ] && max_wait=$wait_ms
  sleep "$(awk -v ms="$wait_ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
  kill -KILL "$pid" 2>/dev/null || fail "the game had already ended: $(tail -3 "$work/out-$i.txt")"
  wait "$pid" 2>/dev/null || true

  # Killed while still loading: nothing was shown, nothing can be behind.
  if ! grep -q '"event":"OnGameStarted"' "$trace"; then
    killed_loading=$((killed_loading + 1))
    now=$(stored "$data" Level)
    [ "${now:-0}" = "$before" ] || fail "killed while loading, the stored level changed from $before to $now"
    continue
  fi
  # Killed after the start but before the first level: no level line at all.
  levels_started=$({ grep '"event":"OnLevelStarted"' "$trace" || true; })
  first=$(printf '%s\n' "$levels_started" | head -n 1 | sed -n 's/.*"level":\([0-9]*\).*/\1/p')
  [ -z "$first" ] || [ "$first" = "$before" ] || fail "resumed at level $first, stored was $before"
  if grep -q '^\[error\]' "$log"; then fail "errors in the log: $(grep '^\[error\]' "$log" | head -3)"; fi

  # The level in play when the process died may be lost, nothing before it; a
  # challenge's levels are numbered within the challenge, not as stored progress.
  shown=$(printf '%s\n' "$levels_started" | { grep '"set":"normal"' || true; } | { grep -v '"key":"bonus-' || true; } | tail -n 1 |
    sed -n 's/.*"level":\([0-9]*\).*/\1/p')
  shown=${shown:-$before}
  level=$(stored "$data" Level); level=${level:-0}
  [ "$level" -ge "$shown" ] || fail "stored level $level is behind level $shown in play"
  [ "$level" -le $((shown + 1)) ] || fail "stored level $level is ahead of level $shown in play"
  if [ "$(grep -E '"event":"(OnLevelStarted|OnLineGood)"' "$trace" | tail -n 1 | grep -c OnLevelStarted)" -eq 1 ]; then
    killed_mid_level=$((killed_mid_level + 1))
  fi

  # Coins: the balance shown last, or the one shown when the level in play began.
  coins=$(shown_coins "$trace")
  if [ -n "$coins" ]; then
    at_start=$(awk '/"event":"OnCoinsUpdated"/ { s = $0; sub(/.*"args":\[-?[0-9]+,/, "", s); sub(/\].*/, "", s); last = s }
      /"event":"OnLevelStarted"/ { at = last } END { print at }' "$trace")
    # A balance committed in the moment the process died may not have reached the
    # trace: coins of a collected flight (in the trace) or a hint bought (at the
    # price paid before in this run, or the authored one).
    flight=$(awk '/"event":"OnCoinsUpdated"/ { n = 0 }
      /"event":"PlayCoinsFlightEffect"/ { s = $0; sub(/.*"args":\[[^,]*,/, "", s); sub(/\].*/, "", s); n = s }
      END { print n + 0 }' "$trace")
    price=$(awk '/"event":"OnCoinsUpdatedDiff"/ { s = $0; sub(/.*"args":\[/, "", s); sub(/\].*/, "", s);
      if (s + 0 < 0) p = -s } END { print p + 0 }' "$trace")
    [ "$price" -gt 0 ] || price=$(sed -n 's/.*"m_hintCost": *\([0-9]*\).*/\1/p' "$assets/config/CoinsConfig.json")
    price=${price:-0}
    now=$(stored "$data" Coins)
    [ "$now" = "$coins" ] || [ "$now" = "${at_start:-$now}" ] || [ "$now" = $((coins + flight)) ] ||
      [ "$now" = $((coins - price)) ] || fail "stored coins $now, shown $coins"
  fi
  # Challenge records: a challenge won before the level in play has its best time stored.
  # The trace line of the win is written before the win's own listeners run: a kill in
  # that frame may come before the time is stored, with nothing of the win yet shown.
  # A later frame in the trace means the win's frame was done.
  won_done=$(awk '/"event":"Won"/ && /"set":"timer"/ { s = $0; sub(/.*"frame":/, "", s); won = s + 0 }
    { s = $0; sub(/.*"frame":/, "", s); if (won != "" && s + 0 > won) done = 1 } END { print done + 0 }' "$trace")
  if [ "$won_done" = 1 ]; then
    # Any challenge of the config may be the one won.
    best=""
    for c in $(seq 0 $((challenges - 1))); do best="$best$(stored "$data" "ChallengeBestTime$c")"; done
    [ -n "$best" ] || fail "a challenge was won but no best time is stored"
  fi
done

# A last start after the kills: it resumes at the stored level and plays on.
final=$(stored "$data" Level)
"$exe" --headless --assets "$assets" --generated "$work/generated" --data-dir "$data" --seed 99 \
  --remote-config "$work/switches.json" --autoplay --levels 2 --frames 20000 --trace-events "$work/final.jsonl" \
  --log "$work/final.txt" >/dev/null 2>&1 || { echo "the game did not run after the kills"; exit 1; }
first=$(grep -m1 '"event":"OnLevelStarted"' "$work/final.jsonl" | sed -n 's/.*"level":\([0-9]*\).*/\1/p')
[ "$first" = "$final" ] || { echo "the last start resumed at $first, stored $final"; exit 1; }
[ "$(grep -c '"event":"OnLineGood"' "$work/final.jsonl")" -ge 2 ] || { echo "the last start did not play on"; exit 1; }
[ "$killed_loading" -lt "$kills" ] || { echo "every kill came before the game had started"; exit 1; }
echo "kills: $kills kills after ${min_wait}-${max_wait} ms, $killed_mid_level of them mid-level," \
  "$killed_loading while loading; stored level $final at the end; ok"
