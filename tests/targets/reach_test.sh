#!/usr/bin/env bash
# Which of the checkout's headers a target reaches: the compiler's preprocessor, given the target's
# include folders alone, finds each header the target may use and none it must not.
#   reach_test.sh COMPILER INCLUDE_FOLDERS {reaches|misses} HEADER...
# INCLUDE_FOLDERS: the target's include folders, parted by colons.
set -euo pipefail
compiler=$1
IFS=: read -r -a folders <<<"$2"
shift 2
flags=(-std=c++20 -E -x c++ -)
for folder in "${folders[@]}"; do
  flags+=(-I "$folder")
done
failed=0
while [ $# -ge 2 ]; do
  expected=$1 header=$2
  shift 2
  if said=$(printf '#include "%s"\n' "$header" | "$compiler" "${flags[@]}" 2>&1 >/dev/null); then
    found=reaches
  elif grep -Fq "$header: No such file or directory" <<<"$said"; then
    found=misses
  else
    echo "$header: the preprocessor failed otherwise:"
    echo "$said"
    failed=1
    continue
  fi
  if [ "$found" = "$expected" ]; then
    echo "$found $header"
  else
    echo "$found $header, and it should not"
    failed=1
  fi
done
exit "$failed"
