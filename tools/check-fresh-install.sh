#!/usr/bin/env bash
# Tries the Debian package as a new player would, on a minimal Debian made afresh: installs it
# with apt, starts the game under Xvfb as an ordinary user and as root, takes a screenshot, checks
# that the captions (the about text among them) fit in the fonts that system has, that the
# desktop's opener is there, that a run leaves nothing in the system's folders, and that a purge
# takes everything away. The release is Debian 12 "bookworm" unless named: a package built on
# Debian 12 is tried on Debian 13 with `trixie`. The first run of a release downloads about 200 MB
# from Debian's archive and keeps it (see tools/debian-system.sh), so it is not run in CI.
# Run as root (debootstrap and chroot need it), from a build folder where `cpack -G DEB` made the
# package and the tests were built:
#   tools/check-fresh-install.sh <build-dir> [release] [screenshot.png]
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
release=${2:-bookworm}
shot=${3:-$PWD/fresh-install-$release.png}
package=$(echo "$build"/morvane_*_amd64.deb)
[ -f "$package" ] || { echo "no package in $build: run cpack -G DEB there first"; exit 1; }
[ -x "$build/tests/app_tests" ] || { echo "no $build/tests/app_tests: build the tests first"; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "run as root"; exit 1; }
# shellcheck source=tools/debian-system.sh
. "$tools/debian-system.sh"
debian_system_tools
debian_own_mounts "$@"

for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    case $tool in
      Xvfb) needed=xvfb ;;
      import) needed=imagemagick ;;
      *) needed=$tool ;;
    esac
    echo "Installing $needed"
    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$needed"
  fi
done

base=$(debian_base_system "$release")
root=$(mktemp -d /var/tmp/morvane-fresh.XXXXXX)
display=:$((100 + RANDOM % 800))
xvfb=
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  debian_remove "$root"
}
trap cleanup EXIT
inside() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
as_player() {
  chroot --userspec=player:player "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games \
    HOME=/home/player LANG=C.UTF-8 DISPLAY="$display" "$@"
}
fail() { echo "FAILED: $*"; exit 1; }
problems=0
problem() {
  echo "FAILED: $*"
  problems=$((problems + 1))
}

echo "== A minimal Debian $release in $root"
cp -a "$base/." "$root/"
chmod 755 "$root"  # the system's root folder, which every user passes through
debian_mount "$root" "$release"

echo "== apt-get install ./$(basename "$package")"
install -m 644 "$package" "$root/tmp/"
inside apt-get update -q >/dev/null
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$package")" \
  >"$root/tmp/install.log" 2>&1 || { tail -30 "$root/tmp/install.log"; fail "the install"; }
grep -E '^[0-9]+ upgraded, [0-9]+ newly installed|^Need to get' "$root/tmp/install.log"
inside dpkg -s morvane | grep -E '^(Version|Depends|Recommends):' | cut -c1-300

echo "== The desktop's opener"
inside useradd --create-home player
opener=$(as_player sh -c 'command -v xdg-open') || fail "xdg-open is not on the player's PATH"
echo "xdg-open: $opener"

echo "== The game under Xvfb, as an ordinary user and as root"
marker=$root/tmp/before-the-runs
touch "$marker"
sleep 1
Xvfb "$display" -screen 0 1024x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
for _ in $(seq 150); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.2; done
DISPLAY=$display xdotool getdisplaygeometry >/dev/null || fail "Xvfb on $display did not start"
run_game() {
  local who=$1
  shift
  "$@" /usr/games/morvane >"$root/tmp/run-$who.log" 2>&1 &
  local game=$!
  local window=
  for _ in $(seq 150); do
    window=$(DISPLAY=$display xdotool search --name '^Morvane - ' 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { cat "$root/tmp/run-$who.log"; fail "no window as $who"; }
  sleep 8  # the web engine's start and the lists' first reading
  if ! kill -0 "$game" 2>/dev/null; then
    cat "$root/tmp/run-$who.log"
    problem "the game ended by itself as $who"
    return
  fi
  if [ "$who" = player ]; then
    DISPLAY=$display import -window root "$shot"
    echo "screenshot: $shot"
  fi
  kill "$game"
  wait "$game" 2>/dev/null || true
  echo "the window showed as $who and stayed"
}
run_game player as_player
run_game root chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY="$display"

echo "== Nothing written in the system's folders by the runs"
written=$(cd "$root" && find usr etc opt var/lib -newer "$marker" 2>/dev/null |
  while read -r path; do inside dpkg -S "/$path" >/dev/null 2>&1 || echo "/$path"; done)
if [ -n "$written" ]; then problem "written and owned by no package: $written"; else echo "none"; fi

echo "== Every caption, the about text among them, fits in this system's fonts"
mkdir -p "$root/tmp/check"
cp "$build/tests/app_tests" "$root/tmp/check/"
inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -q libqt6test6 >/dev/null
as_player env QT_QPA_PLATFORM=offscreen /tmp/check/app_tests \
  --gtest_filter='CaptionFitTest.*' --gtest_brief=1 || problem "a caption does not fit"

echo "== apt-get purge morvane"
inside env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q morvane libqt6test6 >/dev/null
left=$(cd "$root" && find . -xdev -iname '*morvane*' -not -path './tmp/*' -not -path './home/*' \
  -not -path './root/*' 2>/dev/null)
if [ -n "$left" ]; then problem "left after the purge: $left"; else echo "nothing of it left"; fi
[ "$problems" -eq 0 ] || fail "$problems of the checks"
echo "PASSED"
