# Shared by the long-run checks (soak, kills during play): a generated-assets
# folder of links with the game made endless, the remote switches that turn on
# challenges, bonus levels and packages, and reads of the stored progress.
# Source it after setting exe, assets and work.

# The connection check pings loopback only, also when a script is run by hand.
export DRAWFIX_PING_ADDRESS=127.0.0.1

# make_endless_assets DIR: the executable's generated assets as links, plus a
# configuration whose level sequence starts over after the last level.
make_endless_assets() {
  local dir="$1" generated
  generated="$(readlink -f "$(dirname "$exe")/generated")" # a link in a build that borrows them
  [ -f "$generated/levels/catalogue.json" ] || { echo "no compiled levels in $generated"; return 1; }
  cp -rs "$generated" "$dir"
  mkdir -p "$dir/config"
  sed 's/"m_endType": *[0-9]*/"m_endType": 0/' "$assets/config/ConfigManager.json" >"$dir/config/ConfigManager.json"
  grep -q '"m_endType": 0' "$dir/config/ConfigManager.json" || { echo "cannot make the game endless"; return 1; }
}

# write_mode_switches FILE: challenges, bonus levels and the package screen on.
write_mode_switches() {
  cat >"$1" <<'EOF'
{"gameplay_challenge": 1, "gameplay_challenge_hide": 0, "gameplay_lamp": 1, "gameplay_bonusLevel": 1}
EOF
}

# stored DATA_DIR KEY: the stored value of a preference, empty when absent. It is
# read from a copy of the files, so the game finds them exactly as it left them.
stored() {
  local copy="$work/prefs-copy" f
  rm -rf "$copy"; mkdir -p "$copy"
  for f in "$1"/progress.sqlite3 "$1"/progress.sqlite3-wal "$1"/progress.sqlite3-shm; do
    if [ -f "$f" ]; then cp "$f" "$copy/"; fi
  done
  [ -f "$copy/progress.sqlite3" ] || return 0
  sqlite3 "$copy/progress.sqlite3" "SELECT value FROM prefs WHERE key = '$2'" 2>/dev/null || true
}

# shown_coins TRACE: the coin balance of the last OnCoinsUpdated (old, new) in the trace.
shown_coins() {
  { grep '"event":"OnCoinsUpdated"' "$1" 2>/dev/null || true; } | tail -n 1 | sed -n 's/.*"args":\[-\{0,1\}[0-9]*,\(-\{0,1\}[0-9]*\)\].*/\1/p'
}
