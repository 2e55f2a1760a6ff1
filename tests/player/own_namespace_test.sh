#!/usr/bin/env bash
# as_player.sh covers closed folders in a mount namespace of its own, however it was started: with
# the variables that once told it so, as the first process of a new PID namespace (its parent
# unreadable, as under docker exec), or from a shell in new mount and PID namespaces (its parent
# numbered otherwise than /proc numbers it). For a tree below a folder closed to other users, it
# leaves the namespace it was started in as it found it, and still runs the program.
#   own_namespace_test.sh AS_PLAYER
set -euo pipefail
as_player=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: as_player.sh covers nothing"
  exit 77
fi
# The test itself runs in a namespace of its own, so that a fault cannot reach the machine's. A
# system whose root is no mount (a chroot) gives none, and as_player.sh could not cover there.
if [ "${2:-}" != --in-own-namespace ]; then
  if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "no mount namespace of its own here"
    exit 77
  fi
  exec unshare --mount --propagation private "$0" "$as_player" --in-own-namespace
fi
closed=$(mktemp -d /tmp/morvane-closed-XXXXXX)  # open to its owner alone
trap 'rm -rf "$closed"' EXIT
mkdir -m 755 "$closed/tree"
printf '#!/bin/sh\necho ran\n' >"$closed/tree/program"
chmod 755 "$closed/tree/program"

# Prints what the program said and how many mounts as_player.sh, started by the given command
# words, left in the namespace it was started in.
measure='before=$(wc -l </proc/self/mountinfo)
said=$("$@")
after=$(wc -l </proc/self/mountinfo)
echo "$said, $((after - before)) mounts left"
[ "$after" = "$before" ] || tail -n $((after - before)) /proc/self/mountinfo'
failed=0
check() {
  local how=$1 said
  shift
  said=$("$@" 2>&1) || true
  if [ "${said%%$'\n'*}" = "ran, 0 mounts left" ]; then
    echo "$how: the namespace it was started in is as it was"
  else
    echo "$how: $said"
    failed=1
  fi
}
program=("$as_player" "$closed/tree" "$closed/tree/program")
check "with the variables that once said the namespace was its own" \
  env MORVANE_AS_PLAYER_COVERED=1 MORVANE_OWN_MOUNTS=1 sh -c "$measure" sh "${program[@]}"
check "as the first process of a new PID namespace" \
  sh -c "$measure" sh unshare --pid --fork "${program[@]}"
check "from a shell in new mount and PID namespaces" \
  unshare --mount --propagation private --pid --fork sh -c "$measure" sh "${program[@]}"
exit "$failed"
