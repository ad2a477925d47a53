#!/usr/bin/env bash
# build-web.sh ROOT: builds the browser version (build/web) for the browser tests, or
# fails saying why it cannot here. Never a silent skip.
set -uo pipefail
root="$1"
script="$root/scripts/web/build.sh"
[ -x "$script" ] || [ -f "$script" ] || { echo "web.build: no $script, so there is no browser build to test"; exit 1; }
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! bash "$script" >"$log" 2>&1; then
  echo "web.build: the browser version could not be built here. Its errors:"
  grep -iE '(^|[^a-z])error' "$log" | head -n 20
  echo "The last lines of scripts/web/build.sh:"
  tail -n 30 "$log"
  exit 1
fi
tail -n 3 "$log"
[ -f "$root/build/web/index.html" ] || { echo "web.build: scripts/web/build.sh made no build/web/index.html"; exit 1; }
