#!/usr/bin/env bash
# Runs a test program as a player runs the game: as an ordinary user with a home of its own. As
# root the web engine turns its sandbox off, and its processes form another tree than a player's;
# the tests of the engine are run a second time this way when the tests run as root.
#   as_player.sh PROGRAM [ARGUMENTS...]
# Not root already: the program runs as it is. The test environment's Qt, sanitizer and display
# variables go through; everything else of root's environment stays behind.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
home=$(mktemp -d /tmp/morvane-player-XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
chown -R nobody:nogroup "$home"
variables=(HOME="$home" XDG_RUNTIME_DIR="$home/runtime" PATH=/usr/local/bin:/usr/bin:/bin
  LANG=C.UTF-8)
for name in QT_QPA_PLATFORM DISPLAY ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  if [ -n "${!name:-}" ]; then
    variables+=("$name=${!name}")
  fi
done
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)
if ! "${as_nobody[@]}" test -x "$1"; then
  echo "as_player.sh: nobody cannot run $1: the folders above the build must be open to all users"
  exit 1
fi
status=0
"${as_nobody[@]}" env "${variables[@]}" "$@" || status=$?
exit "$status"
