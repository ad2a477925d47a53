#!/usr/bin/env bash
# build.sh BUILD_DIR BUILD_TYPE [extra cmake args…]: configure once, then build with every core.
# An extra -DNAME=VALUE that differs from the build's cache configures again.
# DRAWFIX_JOBS sets the parallel jobs, DRAWFIX_TARGETS the targets (default: all).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; type="$2"; shift 2
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Paths below the checkout are hashed relative to it: another clone of the tree hits the same cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
configure=0
if [ ! -f "$dir/build.ninja" ]; then
  configure=1
else
  for arg in "$@"; do
    case "$arg" in
      -D*=*)
        kv="${arg#-D}"; name="${kv%%=*}"; name="${name%%:*}"
        cached="$(grep -m1 "^${name}:" "$dir/CMakeCache.txt" || true)"
        [ "${cached#*=}" = "${kv#*=}" ] || configure=1 ;;
    esac
  done
fi
if [ "$configure" -eq 1 ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@" >/dev/null
fi
targets=()
[ -n "${DRAWFIX_TARGETS:-}" ] && targets=(--target ${DRAWFIX_TARGETS})
cmake --build "$dir" -j "${DRAWFIX_JOBS:-$(nproc)}" "${targets[@]}"
