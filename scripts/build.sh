#!/usr/bin/env bash
# scripts/build.sh <build-dir> [cmake options...]: configure (once) and build with Ninja on every core.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
export CCACHE_DIR="${CCACHE_DIR:-$root/.ccache}"
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j"${BLADEWORK_JOBS:-$(nproc)}"
