#!/usr/bin/env bash
# Configures and builds Morvane in build/ (extra CMake options pass through).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" "$@"
cmake --build "$root/build" --parallel "$(nproc)"
