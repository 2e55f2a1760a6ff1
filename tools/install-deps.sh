#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Morvane need, when missing, on
# Debian 12 and 13 alike.
# As root it calls apt-get itself; otherwise through sudo.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  # A file compiled before, in any build folder, is not compiled again.
  ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # WebBrowser1: the web engine, loaded by the program as a plugin.
  qt6-webengine-dev
  # The default browser, reached through the desktop's URL opener.
  xdg-utils
  libgtest-dev
  # Password hashing (Argon2id).
  libsodium-dev
  # The exit question's empty title on X11, written to the window's properties.
  libxcb1-dev
  fonts-dejavu-core fonts-liberation2
  # The end-to-end test: a real X server, a real pointer, window captures and window properties.
  xvfb xdotool imagemagick x11-utils libx11-dev
  # The startup bench: maps timed by the X server's own clock (the RECORD extension).
  libxtst-dev
  # The Wayland test: a headless compositor, and Qt's Wayland platform, which the package
  # recommends.
  weston qt6-wayland
  # The screen reader's end-to-end test: a private D-Bus session, the accessibility bus and an
  # AT-SPI client.
  dbus-daemon at-spi2-core python3-pyatspi
  # A whole game heard through a real screen reader: Orca, a window manager, a speech server.
  orca openbox speech-dispatcher speech-dispatcher-espeak-ng
  # The hostile panel check: the certificate of its loopback proxy.
  openssl
  # The fuzzers: clang with libFuzzer (the sanitizers' runtime of the same version is added below).
  clang
  # Checks of what the install puts on the desktop.
  desktop-file-utils appstream
  # The Debian package: its dependencies found by dpkg-shlibdeps (which needs file to find the
  # binaries), and lintian's verdict on it.
  dpkg-dev file lintian
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
updated=
install_missing() {
  local missing=() package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  if [ -z "$updated" ]; then
    "${as_root[@]}" apt-get update -q
    updated=yes
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

install_missing "${packages[@]}"
# Each release's clang has its own major version (14 on Debian 12, 19 on 13), and the runtime of
# libFuzzer and the sanitizers comes in a package named after it.
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
install_missing "libclang-rt-$clang_major-dev"
