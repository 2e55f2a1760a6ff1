#!/usr/bin/env bash
# Installs what is missing, builds the game alone (the program and the web view plugin it loads,
# not the tests or benchmarks) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh" "$root/build" -- morvane morvane_webview
exec "$root/build/morvane"
