#!/usr/bin/env bash
# Runs a test program as a player runs the game: as an ordinary user with a home of its own. As
# root the web engine turns its sandbox off, and its processes form another tree than a player's;
# the tests of the engine are run a second time this way when the tests run as root.
#   as_player.sh TREE PROGRAM [ARGUMENTS...]
# TREE is the folder that holds everything the program uses (the checkout, with its build inside).
# Not root already: the program runs as it is. The test environment's Qt, sanitizer and display
# variables go through; everything else of root's environment stays behind.
set -euo pipefail
tree=$1
shift
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)

# A checkout may lie below a folder closed to other users (root's home, say). The program then runs
# in a mount namespace of its own, in which each closed folder on the way down to the tree is
# covered by an open one that holds only the next step down; the folders themselves are untouched.
# The covers go with the clean-up, and with the namespace, which the script makes itself: covers
# are never laid over the namespace of whoever started it.
# shellcheck source=tools/own_mount_namespace.sh
. "$(dirname "$0")/../../tools/own_mount_namespace.sh"
if ! "${as_nobody[@]}" test -x "$tree"; then
  run_in_own_mount_namespace "$tree" "$@"
fi

home=$(mktemp -d /tmp/morvane-player-XXXXXX)
held=()
mounted=()
cleanup() {
  rm -rf "$home"
  # Innermost first: the bind of the next step, the cover, and the held folder under each closed
  # one. Each held folder is a way into the real tree; rmdir removes empty folders only.
  local index
  for ((index = ${#mounted[@]} - 1; index >= 0; index--)); do
    umount -l "${mounted[index]}" 2>/dev/null || true
  done
  for hold in "${held[@]}"; do
    rmdir "$hold" 2>/dev/null || true
  done
}
# Before the first mount, so that no way of ending leaves one behind.
trap cleanup EXIT
if ! "${as_nobody[@]}" test -x "$tree"; then
  path=
  rest=${tree#/}
  while [ -n "$rest" ]; do
    step=${rest%%/*}
    rest=${rest#"$step"}
    rest=${rest#/}
    path=$path/$step
    if [ -n "$rest" ] && ! "${as_nobody[@]}" test -x "$path"; then
      hold=$(mktemp -d /tmp/morvane-held-XXXXXX)
      held+=("$hold")
      mount --bind "$path" "$hold"
      mounted+=("$hold")
      mount -t tmpfs -o mode=755 tmpfs "$path"
      mounted+=("$path")
      next=${rest%%/*}
      mkdir "$path/$next"
      mount --bind "$hold/$next" "$path/$next"
      mounted+=("$path/$next")
    fi
  done
fi

mkdir -m 700 "$home/runtime"
chown -R nobody:nogroup "$home"
variables=(HOME="$home" XDG_RUNTIME_DIR="$home/runtime" PATH=/usr/local/bin:/usr/bin:/bin
  LANG=C.UTF-8)
for name in QT_QPA_PLATFORM DISPLAY ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  if [ -n "${!name:-}" ]; then
    variables+=("$name=${!name}")
  fi
done
if ! "${as_nobody[@]}" test -x "$1"; then
  echo "as_player.sh: nobody cannot run $1: $tree or a folder in it is closed to other users"
  exit 1
fi
status=0
"${as_nobody[@]}" env "${variables[@]}" "$@" || status=$?
exit "$status"
