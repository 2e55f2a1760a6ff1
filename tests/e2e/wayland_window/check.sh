#!/bin/bash
# The real Morvane as a native Wayland client, under a headless weston of the check's own, in a
# fresh home. Passes when, with its window up and its panel's page drawn, the window has the title
# bar Qt draws (weston draws none), the program has written nothing into the home, and, from Qt
# 6.8 on, has loaded no OpenGL driver, whose shader caches of whatever vendor would go to the
# home. Qt 6.4 draws the title bar only with its OpenGL integration, so there the driver is loaded.
# Usage: check.sh <morvane> <Qt version>
set -u
morvane=$1
qt_version=$2
command -v weston > /dev/null || { echo "weston is not installed"; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/check_steps.sh
. "$here/../check_steps.sh"

runtime=$work/runtime
mkdir -m 700 "$runtime"
env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$runtime" HOME="$runtime" \
  weston --backend=headless-backend.so --socket=wayland-check --idle-time=0 > "$work/weston.out" 2>&1 &
pids+=($!)
waitFor 100 test -S "$runtime/wayland-check" || { echo "weston did not start"; cat "$work/weston.out"; exit 1; }

home=$work/home
mkdir -p "$home"
sanitizers=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [ -z "${!name:-}" ] || sanitizers+=("$name=${!name}")
done
# The panel's request goes to a proxy that refuses it once it has come, so the page is the engine's
# own error page, drawn at once and alike everywhere.
python3 -c '
import socket, sys
listener = socket.create_server(("127.0.0.1", 0))
print(listener.getsockname()[1], flush=True)
listener.accept()[0].close()
print("asked", flush=True)
' > "$work/proxy" &
pids+=($!)
waitFor 100 grep -q . "$work/proxy" || { echo "the proxy did not start"; exit 1; }
# No DISPLAY, so nothing can fall back to X11.
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" XDG_RUNTIME_DIR="$runtime" \
  XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
  XDG_STATE_HOME="$home/.local/state" WAYLAND_DISPLAY=wayland-check QT_QPA_PLATFORM=wayland \
  WAYLAND_DEBUG=client \
  QTWEBENGINE_CHROMIUM_FLAGS=--proxy-server=http://127.0.0.1:"$(head -1 "$work/proxy")" "${sanitizers[@]}" \
  "$morvane" > "$work/morvane.out" 2> "$work/requests" &
app=$!
pids+=("$app")

asked() { grep -q asked "$work/proxy"; }
waitFor 600 asked || { echo "the panel asked for no page within 60 s"; cat "$work/morvane.out"; exit 1; }
sleep 3  # the page's load, its first frames, and whatever the engine does once they are drawn
kill -0 "$app" 2> /dev/null || { echo "the game ended"; cat "$work/morvane.out"; exit 1; }

grep -q 'libQt6WaylandClient' "/proc/$app/maps" || fail "the game is not a Wayland client"
# A title bar of Qt's own makes the window's outline larger than the window's fixed size.
size=$(grep -o -m1 'set_min_size([0-9]*, [0-9]*)' "$work/requests" | grep -o '[0-9]*, [0-9]*')
outline=$(grep -o -m1 'set_window_geometry(0, 0, [0-9]*, [0-9]*)' "$work/requests" |
  grep -o '[0-9]*, [0-9]*)' | tr -d ')')
if [ -z "$size" ] || [ -z "$outline" ] || [ "${outline#*, }" -le "${size#*, }" ]; then
  fail "the window has no title bar: size ${size:-unknown}, outline ${outline:-unknown}"
fi
if [ "$(printf '%s\n' 6.8 "$qt_version" | sort -V | head -1)" = 6.8 ]; then
  drivers=$(grep -o '[^/ ]*\(libEGL_[a-z]*\|_dri\|libgallium[^/ ]*\|libnvidia-[a-z]*\|libGLX_[a-z]*\)\.so[^/ ]*' \
    "/proc/$app/maps" | sort -u | tr '\n' ' ')
  [ -z "$drivers" ] || fail "the game loaded OpenGL drivers: $drivers"
fi

kill "$app"
wait "$app" 2> /dev/null
written=$(cd "$home" && find . -type f ! -path ./.config/Morvane/Morvane.conf)
[ -z "$written" ] || fail "the game wrote into the home: $written"

[ "$failures" -eq 0 ] || { cat "$work/morvane.out"; grep -v '^\[' "$work/requests"; exit 1; }
echo "passed"
