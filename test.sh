#!/usr/bin/env bash
# Installs what is missing, builds Morvane with warnings as errors and runs every test headless.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh" -DMORVANE_WERROR=ON
cd "$root/build"
ctest --output-on-failure --timeout 300
