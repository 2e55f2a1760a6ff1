# Runs a script that mounts in a mount namespace made for it, so that its mounts never land in the
# namespace of whoever started it. Sourced by those scripts; run as root.

# Whether this shell runs in a mount namespace that the run of this same script which started it
# made for it: its parent runs this script, in another mount namespace. The parent is read as /proc
# numbers it, from this shell's own status ($PPID numbers it as this shell's PID namespace does,
# which in a new PID namespace is not /proc's). A parent that cannot be read (PPID 0, in a new PID
# namespace or under docker exec), that runs another program (the parent ended, and another process
# took this one over), or that shares this namespace makes it not this script's own. Nothing
# inherited decides it.
in_own_mount_namespace() {
  local key value parent='' ours theirs
  while read -r key value; do
    if [ "$key" = PPid: ]; then
      parent=$value
    fi
  done </proc/self/status
  [ -n "$parent" ] && [ "$parent" != 0 ] || return 1
  theirs=$(readlink "/proc/$parent/ns/mnt" 2>/dev/null) || return 1
  ours=$(readlink /proc/self/ns/mnt) || return 1
  [ -n "$theirs" ] && [ "$ours" != "$theirs" ] || return 1
  tr '\0' '\n' <"/proc/$parent/cmdline" 2>/dev/null | grep -Fxq -- "$0"
}

# Runs the calling script again with the given arguments in a new mount namespace, in which it
# finds itself in one of its own, and ends with its status; returns at once when already there. The
# script waits for the run it started rather than becoming it: that run's parent must be readable
# and be this script.
run_in_own_mount_namespace() {
  if in_own_mount_namespace; then
    return 0
  fi
  local status=0
  unshare --mount --propagation private "$0" "$@" || status=$?
  exit "$status"
}
