#!/usr/bin/env bash
# Installs what is missing, builds Morvane with warnings as errors and runs every test headless;
# then builds it again with AddressSanitizer and UndefinedBehaviorSanitizer and runs them there;
# runs each fuzzer for a bounded time; and last runs the ordinary build and its tests again inside
# a minimal system of each other supported Debian release (12 "bookworm", 13 "trixie" and testing,
# "forky"), kept between runs under /var/cache/morvane-debian.
#   ./test.sh                  all of it
#   ./test.sh --here           the ordinary build and its tests on this system only, compiled file
#                              by file
#   ./test.sh --here batches   the same, compiled in batches
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/install-deps.sh"

# Compiled file by file, not in batches, where a system is tried from scratch: a missing include
# or a clash of names that a batch hides shows there.
batches=ON
if [ "${1:-}" = --here ] && [ "${2:-}" != batches ]; then
  batches=OFF
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
# The other releases' systems are made, and their packages installed, while this one builds: that
# is downloading and unpacking, which the compiler leaves room for.
others=()
if [ "${1:-}" != --here ]; then
  host=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  for release in bookworm trixie forky; do
    [ "$release" = "$host" ] || others+=("$release")
  done
  made=$(mktemp -d)
  trap 'rm -rf "$made"' EXIT
  (
    for release in "${others[@]}"; do
      "${as_root[@]}" "$root/tools/check-debian.sh" "$release" tools/install-deps.sh \
        >"$made/$release.log" 2>&1 || { echo "$release" >"$made/failed"; exit 1; }
    done
  ) &
  making=$!
fi

"$root/tools/build.sh" "$root/build" -DMORVANE_WERROR=ON -DMORVANE_UNITY_BUILD=$batches
if [ ${#others[@]} -gt 0 ]; then
  # The tests run on a machine that is not also unpacking packages.
  wait "$making" || { tail -40 "$made/$(cat "$made/failed")".log; exit 1; }
fi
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

# One other release is compiled file by file, the next in batches: each system is tried from its
# own packages, and the whole run stays within the hour on two cores.
how=()
for release in "${others[@]}"; do
  "${as_root[@]}" "$root/tools/check-debian.sh" "${how[@]}" "$release"
  how=(--batches)
done
