#!/bin/bash
# The real Morvane on a private Xvfb, its panel served a hostile page at the panel's own address
# through a loopback proxy (the engine is told to use it and to take its certificate). Clicks come
# from xdotool. Passes when no click or script of the page reaches a desktop program but the
# player's Ctrl+click and middle click on a web link, no second window ever appears, and the board
# still takes a click.
# Usage: check.sh <morvane> <morvane_panel_proxy>
set -u
morvane=$1
proxy=$2
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb xdotool import openssl; do
  if ! command -v "$tool" > /dev/null; then
    echo "[  SKIPPED ] $tool is not installed"
    exit 0
  fi
done

# shellcheck source=tests/e2e/check_steps.sh
. "$here/../check_steps.sh"

openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=panel.morvane.example \
  -addext subjectAltName=DNS:panel.morvane.example \
  -keyout "$work/key.pem" -out "$work/certificate.pem" 2> /dev/null || { echo "openssl failed"; exit 1; }
requests=$work/requests.log
touch "$requests"
# Each writes where it listens once it does.
"$proxy" "$here/page.html" "$work/certificate.pem" "$work/key.pem" "$requests" > "$work/port" &
pids+=($!)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
pids+=($!)
waitFor 100 grep -q . "$work/port" || { echo "the proxy did not start"; exit 1; }
waitFor 100 grep -q . "$work/display" || { echo "Xvfb did not start"; exit 1; }
port=$(cat "$work/port")
export DISPLAY=:$(cat "$work/display")

home=$work/home
launches=$work/launches
mkdir -p "$home/runtime" "$launches"
chmod 700 "$home/runtime"
env HOME="$home" XDG_RUNTIME_DIR="$home/runtime" XDG_CONFIG_HOME="$home/.config" \
  XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" QT_QPA_PLATFORM=xcb \
  PATH="$here/desktop:$PATH" MORVANE_CHECK_LAUNCHES="$launches" \
  QTWEBENGINE_CHROMIUM_FLAGS="--proxy-server=http://127.0.0.1:$port --ignore-certificate-errors" \
  "$morvane" > "$work/morvane.out" 2>&1 &
app=$!
pids+=("$app")

windows() { xdotool search --onlyvisible --pid "$app" 2> /dev/null; }
told() { grep -q "GET /tell?$1 " "$requests"; }
windowUp() { [ -n "$(windows)" ]; }
waitFor 100 windowUp || { echo "no window within 10 s"; cat "$work/morvane.out"; exit 1; }
window=$(windows | head -1)
waitFor 600 told ready || { echo "the panel never showed the page within 60 s"; cat "$requests"; exit 1; }
expectOneWindow() {
  [ "$(windows | wc -l)" -eq 1 ] || fail "a second window is up after $1: $(windows | tr '\n' ' ')"
}
expectOneWindow "the page loaded"

# The panel is at (600, 24) in the window; the page's boxes are 60 px apart.
press() {  # press <box> <top of box> <button> [modifier]
  local y=$((24 + $2 + 27))
  if [ $# -eq 4 ]; then
    xdotool mousemove --window "$window" 680 "$y" keydown "$4" click "$3" keyup "$4"
  else
    xdotool mousemove --window "$window" 680 "$y" click "$3"
  fi
}
for box in mail:0 odd:60 file:120 pop:180 colour:300; do
  press "${box%%:*}" "${box##*:}" 1
  waitFor 100 told "click-${box%%:*}" || fail "the page never heard the click on ${box%%:*}"
  expectOneWindow "a click on ${box%%:*}"
done
press web 240 1 ctrl
press web 240 2
launchedTwice() { [ "$(find "$launches" -name 'launch.*[0-9]' | wc -l)" -ge 2 ]; }
waitFor 100 launchedTwice ||
  fail "the Ctrl+click and the middle click on the web link did not both reach the browser"

blankCell() { import -silent -window "$window" -crop 78x94+330+296 rgb:- | md5sum; }
before=$(blankCell)
xdotool mousemove --window "$window" 287 343 click 1
boardMoved() { [ "$(blankCell)" != "$before" ]; }
waitFor 100 boardMoved || fail "the board did not take a click on tile 19"
expectOneWindow "the board's click"

for launch in "$launches"/launch.*; do
  address=$(head -1 "$launch")
  [ "$address" = "address=https://www.partner.example/ctrl-clicked" ] ||
    fail "a desktop program was started with: $address"
  if grep -q '^QT_XCB_GL_INTEGRATION=\|^QTWEBENGINE_DISABLE_SANDBOX=' "$launch"; then
    fail "the browser got the engine's settings"
  fi
done
[ "$(ls "$launches" | wc -l)" -eq 2 ] || fail "desktop programs started: $(ls "$launches" | wc -l), not 2"
for refused in fullscreen-refused notifications-denied location-1 screen-refused; do
  waitFor 100 told "$refused" || fail "the page was not told $refused"
done
if grep -q 'GET /tell?chosen \|location-granted\|screen-captured' "$requests"; then
  fail "the page got a file, a location or a capture of the screen"
fi
[ "$failures" -eq 0 ] && echo "PASSED" || { echo "requests:"; cat "$requests"; exit 1; }
