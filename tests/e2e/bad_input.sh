#!/usr/bin/env bash
# bad_input.sh EXE ASSETS: bad input from outside, given to the executable, one case
# a row: each ends with the exit code and the message expected (a clear error naming
# the file and the problem, defaults where the game can go on), never a crash, and
# stored progress is never lost. docs/hardening.md has the whole table.
set -euo pipefail
exe="$1"; assets="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/lib/headless-game.sh"
generated="$(readlink -f "$(dirname "$exe")/generated")" # copied as links, never written
fails=0

# play NAME ARGS...: a short headless run; its exit code, stderr and log are kept.
play() {
  local name="$1"; shift
  local status=0
  timeout 60 "$exe" --headless --frames 3000 --log "$work/$name.log" "$@" >"$work/$name.out" 2>&1 || status=$?
  echo "$status" >"$work/$name.rc"
}

# expect NAME RC TEXT: the run ended with RC and TEXT is in its output or log.
expect() {
  local name="$1" rc="$2" text="$3" got
  got=$(cat "$work/$name.rc")
  if [ "$got" != "$rc" ]; then
    echo "FAIL $name: exit code $got, expected $rc"; tail -5 "$work/$name.out"; fails=$((fails + 1)); return
  fi
  if ! grep -qF -- "$text" "$work/$name.out" "$work/$name.log" 2>/dev/null; then
    echo "FAIL $name: no '$text' in:"; head -5 "$work/$name.out"; fails=$((fails + 1)); return
  fi
  echo "ok   $name: exit $got, '$text'"
}

# Command line: a file or folder the run cannot do without stops it before it starts.
play cli-unknown --bogus
expect cli-unknown 2 "unknown option '--bogus'"
play cli-log --log "$work/no-such-folder/log.txt"
expect cli-log 2 "cannot write the log file '$work/no-such-folder/log.txt'"
play cli-assets --assets "$work/no-such-folder"
expect cli-assets 2 "--assets '$work/no-such-folder' is not a folder"

# An input script with an escape sequence: its line is named, and no control byte reaches the log.
printf 'wait 1\n\033[2Jfly\n' >"$work/escape.txt"
play script-escape --script "$work/escape.txt"
expect script-escape 2 "escape.txt: line 2: unknown command '\\x1b[2Jfly'"
if grep -q $'\033' "$work/script-escape.log" "$work/script-escape.out"; then
  echo "FAIL script-escape: an escape byte reached the log"; fails=$((fails + 1))
fi

# Remote switches and SDK settings: defaults, and the file and setting named.
echo '[1, 2]' >"$work/switches.json"
play remote-array --remote-config "$work/switches.json" --data-dir "$work/d-remote"
expect remote-array 0 "Remote switches file '$work/switches.json' is not a JSON object: it is an array; defaults kept."
printf '{"gameplay_lamp": 1,\n "gameplay_bonusLevel": tru}\n' >"$work/switches-typo.json"
play remote-typo --remote-config "$work/switches-typo.json" --data-dir "$work/d-remote"
expect remote-typo 0 "is not a JSON object: parse error at line 2, column"
echo '{"gameplay_challenge_timecoef": 0}' >"$work/switches-range.json"
play remote-range --remote-config "$work/switches-range.json" --data-dir "$work/d-remote"
expect remote-range 0 "Remote switch 'gameplay_challenge_timecoef' is outside its range (0.1 to 10); its previous value is kept."

# A FIFO where a file is read or written: refused at once, never waited on.
mkfifo "$work/fifo"
for option in --remote-config --sdk-settings --trace-events --script; do
  play "fifo$option" "$option" "$work/fifo" --data-dir "$work/d-fifo" --frames 30
  [ "$(cat "$work/fifo$option.rc")" != 124 ] || { echo "FAIL fifo$option: hung"; fails=$((fails + 1)); }
done
expect fifo--remote-config 0 "Remote switches file '$work/fifo' cannot be read; defaults kept."
expect fifo--trace-events 2 "Cannot write the event trace '$work/fifo'."
mkdir -p "$work/d-fifo-data"; mkfifo "$work/d-fifo-data/progress.sqlite3"
play fifo-data --data-dir "$work/d-fifo-data" --frames 30
expect fifo-data 0 "is not a regular file; it is not read, and progress is kept in memory for this run."

# A link in the place of the progress file: not followed, the file it names untouched.
mkdir -p "$work/d-link"; : >"$work/elsewhere.db"; ln -s "$work/elsewhere.db" "$work/d-link/progress.sqlite3"
play pref-link --data-dir "$work/d-link" --frames 30
expect pref-link 0 "is a symbolic link; it is not followed"
[ ! -s "$work/elsewhere.db" ] || { echo "FAIL pref-link: the linked file was written"; fails=$((fails + 1)); }
echo '{"strings": {"fallbackLanguage": "../config/x"}}' >"$work/sdk.json"
play sdk-fallback --sdk-settings "$work/sdk.json" --data-dir "$work/d-sdk"
expect sdk-fallback 0 "SDK setting 'strings.fallbackLanguage' is not valid; its default is used."

# Level files: a mask whose header claims 20000 x 20000 pixels, a catalogue entry of the
# wrong type. The level is refused by name; the game does not stop.
cp -rs "$generated" "$work/g-claim"
mask="$work/g-claim/levels/001-lollipop-stick/mask.png"
rm -f "$mask"
printf '\211PNG\r\n\032\n\000\000\000\rIHDR\000\000N\040\000\000N\040\001\000\000\000\000\000\000\000\000' >"$mask"
play level-claim --generated "$work/g-claim" --data-dir "$work/d-claim" --autoplay --levels 1
expect level-claim 0 "image 'levels/001-lollipop-stick/mask.png' is unreadable: image size out of range"
cp -rs "$generated" "$work/g-catalogue"
catalogue="$work/g-catalogue/levels/catalogue.json"
sed '0,/"key": "[^"]*"/s//"key": 7/' "$generated/levels/catalogue.json" >"$catalogue.new"
rm -f "$catalogue"; mv "$catalogue.new" "$catalogue"
play level-catalogue --generated "$work/g-catalogue" --data-dir "$work/d-catalogue" --autoplay --levels 1
expect level-catalogue 0 "Level catalogue 'levels/catalogue.json': 1 entries of 'levels' have fields of the wrong type"

# A level file whose picture has no size and whose pen is a fifth of a pixel: it
# loaded and looked playable, yet no line could be judged. Named by file, object and
# field, the level plays with the default scale and the canvas's pen.
cp -rs "$generated" "$work/g-limits"
level="$work/g-limits/levels/001-lollipop-stick/level.json"
jq -c '.scale = [0, 0, 0] | (.components[] | select(.type == "LevelComponent") | .m_penWidth) = 0.2' \
  "$generated/levels/001-lollipop-stick/level.json" >"$level.new"
rm -f "$level"; mv "$level.new" "$level"
play level-limits --generated "$work/g-limits" --data-dir "$work/d-limits" --autoplay --levels 1 \
  --trace-events "$work/limits.jsonl"
expect level-limits 0 "Template 'levels/001-lollipop-stick/level.json': object 'Level 001-lollipop-stick', field 'scale' is [0,0,0]"
expect level-limits 0 "field 'm_penWidth' is 0.2, outside 1 to 64 (or 0); 0 is used."
if ! grep -q '"event":"OnLineGood"' "$work/limits.jsonl"; then
  echo "FAIL level-limits: the level was not won"; fails=$((fails + 1))
fi

# The preference database: a stored level below zero starts at the first level.
play seed --data-dir "$work/d-negative" --frames 30
sqlite3 "$work/d-negative/progress.sqlite3" "INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('Level', 0, -5)"
play pref-negative --data-dir "$work/d-negative" --autoplay --levels 1 --trace-events "$work/negative.jsonl"
expect pref-negative 0 ""
if ! grep -q '"event":"OnLevelStarted".*"level":0' "$work/negative.jsonl"; then
  echo "FAIL pref-negative: no level started"; fails=$((fails + 1))
fi
# Coins at the largest int: read as the largest balance, with one warning; a reward still counts.
sqlite3 "$work/d-negative/progress.sqlite3" "INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('Coins', 0, 2147483647)"
play pref-huge --data-dir "$work/d-negative" --frames 30
expect pref-huge 0 "Preference 'Coins' holds 2147483647, outside 0 to 1000000000; it is read as 1000000000."

# A full disk, as a file-size limit: writes fail and are reported, the game is not
# killed, and the progress stored before is still there.
play seed-full --data-dir "$work/d-full" --autoplay --levels 2
before=$(stored "$work/d-full" Level)
status=0
( ulimit -f 4; "$exe" --headless --frames 3000 --data-dir "$work/d-full" --autoplay --levels 2 \
    >"$work/full.out" 2>&1 ) || status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL full-disk: exit code $status"; tail -3 "$work/full.out"; fails=$((fails + 1))
elif [ "$(stored "$work/d-full" Level)" -lt "$before" ]; then
  echo "FAIL full-disk: stored level went from $before to $(stored "$work/d-full" Level)"; fails=$((fails + 1))
else
  echo "ok   full-disk: exit 0, stored level $(stored "$work/d-full" Level) (was $before)"
fi

[ "$fails" -eq 0 ] || { echo "$fails bad inputs not handled"; exit 1; }
echo "bad input: every case handled"
