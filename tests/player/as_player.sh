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
status=0
setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
  env "${variables[@]}" "$@" || status=$?
exit "$status"
