#!/usr/bin/env bash
# check-layers.sh SOURCE_DIR: the includes the include roots cannot refuse. The SDL backend's
# headers sit under the engine's root, so only the backend itself and the app's SDL backend
# may name them; and no file includes a layer above its own by a relative path.
set -euo pipefail
src="$1/src"
status=0
while IFS= read -r hit; do
  echo "SDL backend header outside engine/sdl and app/SdlBackend.cpp: $hit"
  status=1
done < <(grep -rnE '#include "engine/sdl/' "$src" --include='*.h' --include='*.cpp' |
  grep -vE "^$src/engine/sdl/|^$src/app/SdlBackend\.cpp:" || true)
while IFS= read -r hit; do
  echo "include by a relative path out of its folder: $hit"
  status=1
done < <(grep -rnE '#include "\.\./' "$src" --include='*.h' --include='*.cpp' || true)
exit "$status"
