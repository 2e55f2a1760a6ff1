#!/usr/bin/env bash
# Configures and builds Morvane: every target, or only those named after "--".
# Usage: build.sh <build-folder> [CMake options...] [-- targets...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$1
shift
options=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = -- ]; then
    shift
    targets=(--target "$@")
    break
  fi
  options+=("$1")
  shift
done
cmake -S "$root" -B "$folder" "${options[@]}"
cmake --build "$folder" --parallel "$(nproc)" "${targets[@]}"
