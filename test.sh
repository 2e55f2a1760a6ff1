#!/usr/bin/env bash
# Installs what is missing, builds Morvane with warnings as errors and runs every test headless;
# then builds it again with AddressSanitizer and UndefinedBehaviorSanitizer and runs them there;
# runs each fuzzer for a bounded time; and last runs the ordinary build and its tests again inside
# a minimal system of the other supported Debian release (12 "bookworm" and 13 "trixie"), kept
# between runs under /var/cache/morvane-debian.
#   ./test.sh          all of it
#   ./test.sh --here   the ordinary build and its tests on this system only
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/install-deps.sh"

# Compiled file by file, not in batches, where a system is tried from scratch: a missing include
# or a clash of names that a batch hides shows there.
batches=ON
if [ "${1:-}" = --here ]; then
  batches=OFF
fi
"$root/tools/build.sh" "$root/build" -DMORVANE_WERROR=ON -DMORVANE_UNITY_BUILD=$batches
(cd "$root/build" && ctest --output-on-failure --timeout 300)
if [ "${1:-}" = --here ]; then
  exit 0
fi

"$root/tools/build.sh" "$root/build-sanitize" -DMORVANE_WERROR=ON -DMORVANE_SANITIZE=ON \
  -DMORVANE_BENCH=OFF
(cd "$root/build-sanitize" && ctest --output-on-failure --timeout 600)

"$root/tools/build.sh" "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DMORVANE_FUZZ=ON \
  -DMORVANE_TESTS=OFF -DMORVANE_BENCH=OFF
"$root/tests/fuzz/run.sh" "$root/build-fuzz" 45

# shellcheck source=/dev/null
other=$(. /etc/os-release && case $VERSION_CODENAME in trixie) echo bookworm ;; *) echo trixie ;; esac)
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
"${as_root[@]}" "$root/tools/check-debian.sh" "$other"
