# What the shell checks of the real program share: a work folder and the processes they start,
# both gone when the check ends; failures counted, not fatal; waiting on a condition.
# Sourced: `. "$here/../check_steps.sh"`, then `pids+=($!)` for each process started.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null; done
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
waitFor() {  # waitFor <tenths of a second> <command...>
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
