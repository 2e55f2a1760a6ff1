#!/usr/bin/env bash
# Runs the test command's ordinary build (warnings as errors, then every test) inside a minimal
# Debian of another release, for a system the machine does not run: `tools/check-debian.sh trixie`
# on Debian 12 tries the game on Debian 13's Qt, Orca and compilers. The sanitizer and fuzz builds
# stay on the machine's own system.
#
# The system is made once with debootstrap and kept, with the packages the test command installs
# into it, under MORVANE_DEBIAN_CACHE (by default /var/cache/morvane-debian/<release>/system), so
# later runs on the same machine download nothing and compile little (its build folders and its
# compiler cache are kept with it). Each run gets the checkout afresh: the files git tracks and the
# new ones it does not ignore, as they stand in the work tree, over the build folders of the run
# before. Run as root (debootstrap and chroot need it).
#   tools/check-debian.sh <release>                  the test command's ordinary part, compiled
#                                                    file by file
#   tools/check-debian.sh --batches <release>        the same, compiled in batches
#   tools/check-debian.sh <release> <command> [...]  a command of the checkout's there instead, for
#                                                    instance build/bench/startup_bench 5
# The releases: bookworm (Debian 12), trixie (Debian 13) and forky (testing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arguments=("$@")
here=(/work/morvane/test.sh --here)
if [ "${1:-}" = --batches ]; then
  here+=(batches)
  shift
fi
release=${1:?usage: check-debian.sh [--batches] <release> [command...]}
[ "$(id -u)" -eq 0 ] || { echo "run as root"; exit 1; }
# shellcheck source=tools/debian-system.sh
. "$root/tools/debian-system.sh"
debian_system_tools
debian_own_mounts "${arguments[@]}"

base=$(debian_base_system "$release")
system=$debian_cache/$release/system
exec {system_lock}>"$debian_cache/$release/system.lock"
flock "$system_lock"  # one run at a time in the kept system
if [ ! -e "$system/.made" ]; then
  rm -rf --one-file-system "$system"
  cp -a "$base" "$system"
  touch "$system/.made"
fi
trap 'debian_unmount "$system"' EXIT
debian_mount "$system" "$release"

echo "== Debian $(cat "$system/etc/debian_version"), the checkout in /work/morvane"
mkdir -p "$system/work/morvane"
# The build folders stay, with their configuration; the files come in as new (tar -m), since a
# file's time in the work tree may be older than an object built from its earlier content. The
# compiler cache makes the unchanged ones quick.
find "$system/work/morvane" -mindepth 1 -maxdepth 1 ! -name 'build*' -exec rm -rf --one-file-system {} +
rm -rf --one-file-system "$system/tmp/"*
chmod 755 "$system" "$system/work"  # the tests' ordinary user passes through
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  tar --null --files-from=- --ignore-failed-read --create --file=- 2>/dev/null) |
  tar -x -m -C "$system/work/morvane"

shift
command=("${here[@]}")
if [ $# -gt 0 ]; then
  command=("$@")
fi
chroot "$system" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/root \
  LANG=C.UTF-8 TERM=dumb CI="${CI:-}" sh -c 'cd /work/morvane && exec "$@"' sh "${command[@]}"
[ $# -gt 0 ] || echo "PASSED on Debian $release"
