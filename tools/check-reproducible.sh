#!/usr/bin/env bash
# Builds the committed game twice, from two clones in different folders and with build folders of
# different names, and checks that the program, the web view plugin and the Debian package come
# out byte for byte the same. The compiler cache is off, so that each build compiles for itself.
# Usage: check-reproducible.sh [scratch-folder]
# SOURCE_DATE_EPOCH, when unset, is the time of the last commit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=${1:-$(mktemp -d)}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export CCACHE_DISABLE=1

build() {
  local clone=$1 folder=$2
  rm -rf "$clone"
  git clone --quiet "$root" "$clone"
  "$clone/tools/build.sh" "$clone/$folder" -- morvane morvane_webview >"$clone.log" 2>&1
  (cd "$clone/$folder" && cpack -G DEB >>"$clone.log" 2>&1)
}
build "$scratch/a/morvane" build
build "$scratch/second-place/deeper/clone-b" out

same=0
for file in morvane libmorvane_webview.so morvane_*_amd64.deb; do
  a=$(echo "$scratch"/a/morvane/build/$file)
  b=$(echo "$scratch"/second-place/deeper/clone-b/out/$file)
  file=$(basename "$a")
  if cmp -s "$a" "$b"; then
    echo "same: $file $(sha256sum <"$a" | cut -d' ' -f1)"
  else
    echo "DIFFERENT: $file"
    same=1
  fi
done
exit "$same"
