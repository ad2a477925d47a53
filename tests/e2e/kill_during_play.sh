#!/usr/bin/env bash
# kill_during_play.sh EXE ASSETS [KILLS]: the scripted player plays an endless game
# (challenges, bonus levels, packages and the new-levels offer on) and the process is
# killed (SIGKILL) KILLS times (default 16), each time restarted with the same data
# directory. The kills take turns among moments: a random time, and a short random
# delay after a trace event (a level loaded, a good line, the win screen, an offer
# screen, a challenge level, a bonus level, a reward shown); before an offer or a
# challenge the stored level is set back to just before one, as the stored progress
# soon passes the few levels where they come. Every start resumes at
# the stored level, nothing in the log is an error, no won level and no reward shown
# is ever lost, and the stored level and coins are never behind what the player was
# shown. Every aimed moment must be reached at least once. It prints the kills by
# moment. The long run is KILLS=500 (docs/hardening.md).
set -euo pipefail
exe="$1"; assets="$2"; kills="${3:-16}"
work="$(mktemp -d)"; [ -n "${DRAWFIX_KEEP_WORK:-}" ] && echo "work: $work" || trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/headless-game.sh"
make_endless_assets "$work/generated"
write_mode_switches "$work/switches.json"
sed -i 's/}$/, "gameplay_buylevel": 1}/' "$work/switches.json" # the new-levels offer too
RANDOM=${DRAWFIX_KILL_SEED:-12} # the same kill moments every run
# Seconds a moment may take to come before the kill is made from outside.
patience=${DRAWFIX_KILL_PATIENCE:-30}

# Each moment: the traced events that arm the kill (--kill-at: the game kills itself
# with SIGKILL, as from outside, a number of frames after the nth of them) and the
# range of frames waited; the headless game runs far faster than the clock, so only
# the game can hit a moment a few frames long.
moments=(random level-load good-line win-screen offer-screen challenge bonus-level reward-shown)
declare -A event=(
  [level-load]='OnLevelStarted' [good-line]='OnLineGood@normal' [win-screen]='OnLineGood@normal'
  [offer-screen]='OnNewLevelsOffered' [challenge]='OnLevelStarted@challenge' [bonus-level]='BonusLevelStarted'
  [reward-shown]='CoinsRewarded|PackageRewarded')
declare -A frames=([level-load]="0 30" [good-line]="0 2" [win-screen]="5 50" [offer-screen]="0 40"
  [challenge]="0 60" [bonus-level]="0 60" [reward-shown]="0 8")
declare -A killed_at reached never
# The levels whose win brings a new-levels offer or a challenge unlock. An offer
# level that unlocks a challenge too shows the challenge instead.
unlock_levels=$(jq -r '.m_levels[].m_unlockLevel' "$assets/config/ChallengeConfig.json")
offer_levels=$(jq -r '.m_triggerLevels | to_entries[] | "\(.key) \(.value)"' "$assets/config/OpenNewLevelsConfig.json" |
  while read -r index level; do grep -qx "$level" <<<"$unlock_levels" || echo "$index $level"; done)
[ -n "$offer_levels" ] && [ -n "$unlock_levels" ] || { echo "no offer or challenge levels in the config"; exit 1; }
for m in "${moments[@]}"; do killed_at[$m]=0; reached[$m]=0; never[$m]=0; done
won_lost=0; rewards_lost=0; won_checked=0; rewards_checked=0

data="$work/data"
challenges=$(jq '.m_levels | length' "$assets/config/ChallengeConfig.json")
fail() { echo "kill $i ($moment): $*"; exit 1; }
# set_stored KEY VALUE: a whole number stored as the game stores it, with the game not running.
set_stored() {
  sqlite3 "$data/progress.sqlite3" "INSERT INTO prefs (key, type, value) VALUES ('$1', 0, $2)
    ON CONFLICT (key) DO UPDATE SET type = 0, value = excluded.value" || { echo "cannot set $1 in the data folder"; exit 1; }
}
# pick LINES: one of the lines in $picked, drawn from the kills' own random sequence.
pick() { local line=$((RANDOM % $(wc -l <<<"$1") + 1)); picked=$(sed -n "${line}p" <<<"$1"); }
# prepare MOMENT: the stored progress set to the level before an offer or a challenge
# unlock, with the offers or challenges before it taken.
prepare() {
  [ -f "$data/progress.sqlite3" ] || return 0 # nothing stored yet: the game starts before them all
  local index level
  case "$1" in
    offer-screen)
      pick "$offer_levels"; read -r index level <<<"$picked"
      set_stored OpenLevelsDone "$index" ;;
    challenge)
      pick "$unlock_levels"; level=$picked; index=$(grep -nx "$level" <<<"$unlock_levels" | cut -d: -f1); index=$((index - 1))
      # Challenges opened before it; its first play free again, as on a first unlock.
      set_stored FirstChallengeOpened "$index"; set_stored "ChallengeIndex$index" 1 ;;
    *) return 0 ;;
  esac
  set_stored Level $((level - 1))
}
min_wait=100000; max_wait=0; killed_mid_level=0; killed_loading=0
for i in $(seq 1 "$kills"); do
  trace="$work/trace-$i.jsonl"; log="$work/log-$i.txt"
  moment=${moments[$(( (i - 1) % ${#moments[@]} ))]}
  prepare "$moment"
  before=$(stored "$data" Level); before=${before:-0}
  : >"$trace"
  kill_at=()
  if [ "$moment" != random ]; then
    read -r low high <<<"${frames[$moment]}"
    nth=$((1 + RANDOM % 2))
    [ "$moment" != offer-screen ] || nth=1 # the next offer is many levels on, or none
    kill_at=(--kill-at "${event[$moment]}:$nth:$((low + RANDOM % (high - low + 1)))")
  fi
  "$exe" --headless --assets "$assets" --generated "$work/generated" --data-dir "$data" --seed "$i" \
    --remote-config "$work/switches.json" --autoplay --autoplay-policy mixed --trace-events "$trace" --log "$log" \
    "${kill_at[@]}" >"$work/out-$i.txt" 2>&1 &
  pid=$!
  started=$(date +%s%N)
  if [ "$moment" = random ]; then
    sleep "$(awk -v ms="$((200 + RANDOM % 1800))" 'BEGIN { printf "%.3f", ms / 1000 }')"
    kill -KILL "$pid" 2>/dev/null || fail "the game had already ended: $(tail -3 "$work/out-$i.txt")"
  else
    # The game kills itself at the moment; one that never comes in time is killed from here.
    for _ in $(seq 1 $((patience * 100))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
    if kill -KILL "$pid" 2>/dev/null; then never[$moment]=$((never[$moment] + 1)); else reached[$moment]=$((reached[$moment] + 1)); fi
  fi
  status=0; wait "$pid" 2>/dev/null || status=$?
  [ "$status" -eq 137 ] || fail "the game ended with $status, not killed: $(tail -3 "$work/out-$i.txt")"
  wait_ms=$(( ($(date +%s%N) - started) / 1000000 ))
  [ "$wait_ms" -lt "$min_wait" ] && min_wait=$wait_ms
  [ "$wait_ms" -gt "$max_wait" ] && max_wait=$wait_ms
  killed_at[$moment]=$((killed_at[$moment] + 1))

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
    # Rewards shown (and outlived by a frame) since the last balance announced are the
    # player's: stored with it. A package's coins are shown twice, banked once.
    # A reward counts once the game outlived its frame (the trace line comes first).
    pending=$(awk '{ f = $0; sub(/.*"frame":/, "", f); f += 0 }
      /"event":"OnCoinsUpdated"/ { n = 0; pk = ""; next }
      /"event":"PackageRewarded"/ { s = $0; sub(/.*"args":\[/, "", s); sub(/,.*/, "", s); pk = pk " " s
        amount[++n] = s; at[n] = f; next }
      /"event":"CoinsRewarded"/ { s = $0; sub(/.*"args":\[/, "", s); sub(/,.*/, "", s)
        if (index(pk " ", " " s " ")) sub(" " s, "", pk); else { amount[++n] = s; at[n] = f }; next }
      END { for (k = 1; k <= n; k++) { all += amount[k]; if (at[k] < f) sum += amount[k] }; print sum + 0, all + 0 }' "$trace")
    read -r pending pending_all <<<"$pending"
    now=$(stored "$data" Coins)
    if [ "$pending" -gt 0 ]; then
      rewards_checked=$((rewards_checked + 1))
      [ "$now" -ge $((coins + pending)) ] || { rewards_lost=$((rewards_lost + 1)); fail "a reward of $pending coins was shown; stored $now, shown $coins"; }
    fi
    # Up to the rewards of the last frame, which may be banked or not.
    { [ "$now" -ge $((coins + pending)) ] && [ "$now" -le $((coins + pending_all)) ]; } || [ "$now" = "${at_start:-$now}" ] ||
      [ "$now" = $((coins + flight)) ] || [ "$now" = $((coins - price)) ] || fail "stored coins $now, shown $coins"
  fi
  # A won level is never lost: the last normal level (not a bonus level) whose good
  # line the game outlived by a frame is behind the stored level.
  won=$(awk '/"event":"OnLevelStarted"/ && /"set":"normal"/ { s = $0; sub(/.*"frame":/, "", s); f = s + 0
        if ($0 ~ /"key":"bonus-/) { cur = -1; next }
        s = $0; sub(/.*"level":/, "", s); cur = s + 0; next }
      /"event":"OnLineGood"/ && /"set":"normal"/ && cur >= 0 { s = $0; sub(/.*"frame":/, "", s); gf = s + 0; cand = cur; next }
      { s = $0; sub(/.*"frame":/, "", s); if (cand >= 0 && s + 0 > gf) { won = cand; cand = -1 } }
      BEGIN { won = -1; cand = -1; cur = -1 } END { print won }' "$trace")
  if [ "$won" -ge 0 ]; then
    won_checked=$((won_checked + 1))
    [ "$level" -gt "$won" ] || { won_lost=$((won_lost + 1)); fail "level $won was won, the stored level is $level"; }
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
for m in "${moments[@]}"; do
  line="kills: ${killed_at[$m]} at $m"
  [ "$m" = random ] || line="$line (${reached[$m]} by the game at the moment, ${never[$m]} after ${patience} s without it)"
  echo "$line"
done
echo "kills: $won_checked times a won level checked, $won_lost lost; $rewards_checked times a shown reward checked, $rewards_lost lost"
# A moment the game never reached was not tested: its kills all came from here.
for m in "${moments[@]}"; do
  [ "$m" = random ] || [ "${killed_at[$m]}" -eq 0 ] || [ "${reached[$m]}" -gt 0 ] ||
    { echo "the game never reached the moment $m in ${killed_at[$m]} kills"; exit 1; }
done
echo "kills: $kills kills after ${min_wait}-${max_wait} ms, $killed_mid_level of them mid-level," \
  "$killed_loading while loading; stored level $final at the end; ok"
