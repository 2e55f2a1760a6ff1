#!/usr/bin/env bash
# Configures and builds Morvane. Usage: build.sh <build-folder> [CMake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$1
shift
cmake -S "$root" -B "$folder" "$@"
cmake --build "$folder" --parallel "$(nproc)"
