#!/usr/bin/env bash
# as_player.sh covers closed folders in a mount namespace of its own, whatever its environment
# says: started with the variables that once told it so, for a tree below a folder closed to other
# users, it leaves the namespace it was started in as it found it, and still runs the program.
#   own_namespace_test.sh AS_PLAYER
set -euo pipefail
as_player=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: as_player.sh covers nothing"
  exit 77
fi
# The test itself runs in a namespace of its own, so that a fault cannot reach the machine's. A
# system whose root is no mount (a chroot) gives none, and as_player.sh could not cover there.
if [ "$(readlink /proc/self/ns/mnt)" = "$(readlink "/proc/$PPID/ns/mnt")" ]; then
  if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "no mount namespace of its own here"
    exit 77
  fi
  exec unshare --mount --propagation private "$0" "$@"
fi
closed=$(mktemp -d /tmp/morvane-closed-XXXXXX)  # open to its owner alone
trap 'rm -rf "$closed"' EXIT
mkdir -m 755 "$closed/tree"
printf '#!/bin/sh\necho ran\n' >"$closed/tree/program"
chmod 755 "$closed/tree/program"

mounts_before=$(wc -l </proc/self/mountinfo)
said=$(MORVANE_AS_PLAYER_COVERED=1 MORVANE_OWN_MOUNTS=1 "$as_player" "$closed/tree" \
  "$closed/tree/program")
mounts_after=$(wc -l </proc/self/mountinfo)
[ "$said" = ran ] || { echo "the program did not run: $said"; exit 1; }
if [ "$mounts_before" != "$mounts_after" ]; then
  echo "as_player.sh left $((mounts_after - mounts_before)) mounts where it was started:"
  tail -n $((mounts_after - mounts_before)) /proc/self/mountinfo
  exit 1
fi
echo "the namespace it was started in is as it was"
