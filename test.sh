#!/usr/bin/env bash
# Installs what is missing, builds Morvane with warnings as errors and runs every test headless;
# then builds it again with AddressSanitizer and UndefinedBehaviorSanitizer and runs them there,
# and last runs each fuzzer for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/install-deps.sh"

"$root/tools/build.sh" "$root/build" -DMORVANE_WERROR=ON
(cd "$root/build" && ctest --output-on-failure --timeout 300)

"$root/tools/build.sh" "$root/build-sanitize" -DMORVANE_WERROR=ON -DMORVANE_SANITIZE=ON \
  -DMORVANE_BENCH=OFF
(cd "$root/build-sanitize" && ctest --output-on-failure --timeout 600)

"$root/tools/build.sh" "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DMORVANE_FUZZ=ON \
  -DMORVANE_TESTS=OFF -DMORVANE_BENCH=OFF
"$root/tests/fuzz/run.sh" "$root/build-fuzz" 45
