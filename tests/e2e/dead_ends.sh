#!/usr/bin/env bash
# The dead-end checker: the game headless, the scripted player through every offer
# paid by a rewarded video, in every way a video can go (watched, declined by the
# player, no fill, no connection, closed part-way, broken off part-way), forced by
# the SDK's own settings. Each video asked for is followed to its end; within the
# bound the game must be back in a level or its front screen must have a control
# that is shown and takes input. Prints the table (offer, outcome, how it ended).
set -euo pipefail
exe="$1"; assets="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/headless-game.sh"
bound=20

# outcome NAME: the rewarded-video settings and the connection of that outcome.
outcome() {
  local rewarded='"enabled": true, "fillRate": 1, "loadTime": 0.2, "duration": 2' connection=online
  case "$1" in
    watched) ;;
    declined) rewarded="$rewarded, \"skip\": true" ;;
    no-fill) rewarded='"enabled": true, "fillRate": 0, "loadTime": 0.2, "duration": 2' ;;
    no-connection) connection=offline ;;
    cancelled) rewarded="$rewarded, \"cancelAfter\": 0.7" ;;
    broken-off) rewarded="$rewarded, \"failAfter\": 0.7" ;;
  esac
  cat <<JSON
{"network": {"connection": "$connection"}, "ads": {"seed": 11, "rewarded": {$rewarded},
 "pacing": {"interstitialFromLevel": 1, "interstitialGap": 0, "afterRewardedGap": 0},
 "interstitial": {"enabled": true, "fillRate": 1, "loadTime": 0.2, "duration": 1},
 "banner": {"enabled": true, "fillRate": 1, "loadTime": 0.2}}}
JSON
}

# The plays: NAME, remote switches, stored values to start from, player options.
# "coins" runs short of coins at its first hint whatever the rewards drawn before it:
# nothing but the hint spends or pays, so the get-coins video is asked for in every outcome.
plays=(
  "main|{\"gameplay_lamp\": 1, \"gameplay_stars_enable\": 1, \"gameplay_challenge\": 1, \"gameplay_challenge_hide\": 0, \"gameplay_bonusLevel\": 1, \"gameplay_buylevel\": 1, \"gameplay_stars_coef\": 0.1}|Level=7 Coins=0|--autoplay-prefer Replay --levels 12"
  "hint|{\"gameplay_stars_enable\": 1}|Level=4|--levels 4"
  "coins|{\"gameplay_lamp\": 1}|Level=9 Coins=0|--levels 3"
  "challenge|{\"gameplay_challenge\": 1, \"gameplay_challenge_hide\": 0, \"gameplay_challenge_timecoef\": 0.1}|Level=5 ChallengeIndex0=0 FirstChallengeOpened=0|--levels 3"
  "retry|{\"gameplay_challenge\": 1, \"gameplay_challenge_hide\": 0, \"gameplay_challenge_timecoef\": 0.1}|Level=5 FirstChallengeOpened=0|--levels 3"
)

offer_of() { # placement retries screens -> the offer's name
  case "$1" in
    ad_rewarded_indice) if [ "$2" = 5 ]; then echo "hint video"; else echo "coins video (get coins)"; fi ;;
    ad_rewarded_buylevel) echo "new-levels offer" ;;
    ad_rewarded_challenge_restart) if [[ "$3" == *ChallengeEnd* ]]; then echo "challenge retry"; else echo "challenge start"; fi ;;
    ad_rewarded_restart) echo "win replay" ;;
    ad_rewarded_gift) echo "bonus gift" ;;
    ad_rewarded_threePacks) echo "three packs" ;;
    *) echo "$1" ;;
  esac
}

table="$work/table.txt"; : >"$table"
failed=0
for o in watched declined no-fill no-connection cancelled broken-off; do
  outcome "$o" >"$work/sdk-$o.json"
  for play in "${plays[@]}"; do
    IFS='|' read -r name switches preset options <<<"$play"
    dir="$work/$name-$o"; mkdir -p "$dir"
    echo "$switches" >"$dir/switches.json"
    run() {
      "$exe" --headless --assets "$assets" --data-dir "$dir/data" --seed 5 --remote-config "$dir/switches.json" \
        --sdk-settings "$work/sdk-$o.json" "$@"
    }
    run --frames 5 >/dev/null 2>&1
    for kv in $preset; do
      sqlite3 "$dir/data/progress.sqlite3" "INSERT OR REPLACE INTO prefs VALUES ('${kv%%=*}', 0, ${kv#*=})"
    done
    # shellcheck disable=SC2086
    run --autoplay --autoplay-policy mixed $options --frames 30000 --check-dead-ends "$bound" \
      --log "$dir/log.txt" >"$dir/out.txt" 2>&1 || { echo "$name/$o: the game failed"; tail "$dir/out.txt"; failed=1; }
    if grep -q '\[error\]' "$dir/log.txt"; then
      echo "$name/$o: errors in the log:"; grep '\[error\]' "$dir/log.txt" | head -5; failed=1
    fi
    while IFS= read -r line; do
      placement=$(sed -n 's/^video \([^ ]*\) retry.*/\1/p' <<<"$line")
      retries=$(sed -n 's/^video [^ ]* retry \([0-9]*\) .*/\1/p' <<<"$line")
      screens=$(sed -n 's/^video [^[]*\[\([^]]*\)\].*/\1/p' <<<"$line")
      ended=$(sed -n 's/^video [^]]*\]: //p' <<<"$line")
      printf '%-24s | %-13s | %s\n' "$(offer_of "$placement" "$retries" "$screens")" "$o" "$ended" >>"$table"
      case "$ended" in *"DEAD END"*|*"still awaited"*) echo "$name/$o: $line"; failed=1 ;; esac
    done < <(grep '^video ' "$dir/out.txt" || true)
    grep -q '^dead ends: 0;' "$dir/out.txt" || { echo "$name/$o: $(grep '^dead ends' "$dir/out.txt")"; failed=1; }
  done
done

printf '%-24s | %-13s | %s\n' "offer" "outcome" "how it ended" "------------------------" "-------------" "------------"
sort -u "$table"
for offer in "hint video" "coins video (get coins)" "new-levels offer" "challenge start" "challenge retry" \
             "win replay" "bonus gift" "three packs"; do
  for o in watched declined no-fill no-connection cancelled broken-off; do
    grep -q "^$offer *| $o " "$table" || { echo "never reached: $offer, $o"; failed=1; }
  done
done
[ "$failed" = 0 ] || exit 1
echo "no dead end: every offer in every outcome ends in a level or on a screen with a way on"
