# A minimal Debian system in a folder, for the checks that try Morvane on a release other than the
# machine's own or on a system as new as a player's. Sourced by those checks; run as root.
#
# The downloaded packages and one untouched system for each release are kept in a cache folder
# outside the checkout (MORVANE_DEBIAN_CACHE, by default /var/cache/morvane-debian), so that a
# second run on the same machine downloads and unpacks nothing again. A new machine makes them
# afresh.

debian_mirror=${MORVANE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
debian_cache=${MORVANE_DEBIAN_CACHE:-/var/cache/morvane-debian}

# shellcheck source=tools/own_mount_namespace.sh
. "$(dirname "${BASH_SOURCE[0]}")/own_mount_namespace.sh"

# Runs the calling script again in a mount namespace of its own, once: the folders it mounts into a
# system are seen by it alone, and go when it ends, however it ends.
debian_own_mounts() {
  run_in_own_mount_namespace "$@"
}

# Installs the tools these checks use when they are missing.
debian_system_tools() {
  local missing=()
  command -v debootstrap >/dev/null || missing+=(debootstrap)
  command -v flock >/dev/null && command -v unshare >/dev/null || missing+=(util-linux)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing ${missing[*]}"
    apt-get update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null
  fi
}

# The untouched minimal system of a release, made once: prints its folder.
debian_base_system() {
  local release=$1
  local base=$debian_cache/$release/base
  mkdir -p "$debian_cache/$release/debs"
  # Two checks started at once make the system once.
  exec {debian_lock}>"$debian_cache/$release/lock"
  flock "$debian_lock"
  if [ ! -e "$base/.made" ]; then
    rm -rf --one-file-system "$base"
    echo "== debootstrap --variant=minbase $release (kept in $base)" >&2
    # An older debootstrap has no script for a release named after it was made: the one for
    # unstable serves every release since.
    local script=/usr/share/debootstrap/scripts/$release
    [ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid
    debootstrap --cache-dir="$debian_cache/$release/debs" --variant=minbase "$release" "$base" \
      "$debian_mirror" "$script" >"$debian_cache/$release/debootstrap.log" 2>&1 ||
      { tail -20 "$debian_cache/$release/debootstrap.log" >&2; return 1; }
    debian_allow_testing_snapshot "$base"
    # A system made for a check is thrown away, not recovered after a crash: dpkg need not wait
    # for each file to reach the disk.
    echo force-unsafe-io >"$base/etc/dpkg/dpkg.cfg.d/throwaway-system-unsafe-io"
    touch "$base/.made"
  fi
  flock -u "$debian_lock"
  echo "$base"
}

# The archive's copy of testing may be a snapshot whose Release file is past its Valid-Until date,
# which apt refuses. That is the snapshot's age, not a forged archive (the signature is still
# checked), so the date is let pass for the testing suite alone; stable releases keep the check.
debian_allow_testing_snapshot() {
  local base=$1 release_file
  for release_file in "$base"/var/lib/apt/lists/*_Release; do
    if grep -qx 'Suite: testing' "$release_file"; then
      echo 'Acquire::Check-Valid-Until "false";' >"$base/etc/apt/apt.conf.d/80testing-snapshot-valid-until"
    fi
  done
}

# Mounts what programs inside need (the kernel's folders, the host's devices and the web engine's
# shared memory) and binds the release's package cache as apt's, so installs download once.
debian_mount() {
  local system=$1 release=$2
  mount -t proc proc "$system/proc"
  mount -t sysfs sys "$system/sys"
  mount --bind /dev "$system/dev"
  mount --bind /dev/pts "$system/dev/pts"
  mount --bind /dev/shm "$system/dev/shm"
  mount --bind "$debian_cache/$release/debs" "$system/var/cache/apt/archives"
}

# Undoes debian_mount and any other mount below the system, innermost first.
debian_unmount() {
  local system=$1 mount
  for mount in $(awk -v root="$system/" 'index($2, root) == 1 { print $2 }' /proc/mounts | sort -r); do
    umount -l "$mount" 2>/dev/null || true
  done
}

# Removes a system made for one run; never through a mount that is still there (the host's /dev is
# bound into it).
debian_remove() {
  local system=$1
  debian_unmount "$system"
  if grep -q " $system/" /proc/mounts; then
    echo "left in place, still mounted: $system"
  else
    rm -rf --one-file-system "$system"
  fi
}
