#!/usr/bin/env bash
# Each of the game's sources is compiled into one target: the targets that need its work link the
# one that compiles it.
#   sources_test.sh TARGETS_FILE
# Each line of TARGETS_FILE: a target's name, its folder and its sources, parted by colons.
set -euo pipefail
declare -A compiled_into
failed=0
while IFS=: read -r -a fields; do
  target=${fields[0]} folder=${fields[1]}
  for source in "${fields[@]:2}"; do
    case $source in
      *.cpp) ;;
      *) continue ;;
    esac
    [ "${source:0:1}" = / ] || source=$folder/$source
    source=$(realpath -m "$source")
    if [ -n "${compiled_into[$source]:-}" ] && [ "${compiled_into[$source]}" != "$target" ]; then
      echo "$source is compiled into ${compiled_into[$source]} and into $target"
      failed=1
    fi
    compiled_into[$source]=$target
  done
done <"$1"
[ "$failed" = 0 ] && echo "each source is compiled into one target"
exit "$failed"
