#!/usr/bin/env bash
# Makes the Debian package from a build and checks it: the files that `cmake --install` puts under
# /usr, the dependencies of the program and of the web view plugin, and lintian's verdict.
# Usage: check_package.sh <build-dir>
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack -G DEB -B "$scratch/out" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" ||
  { cat "$scratch/cpack.log"; exit 1; }
package=$(echo "$scratch"/out/morvane_*.deb)
[ -f "$package" ] || { echo "no package made"; exit 1; }
dpkg-deb -x "$package" "$scratch/unpacked"

# The same files as an install under /usr, plus nothing.
DESTDIR="$scratch/installed" cmake --install "$build" --prefix /usr >/dev/null
(cd "$scratch/installed" && find . -type f | sort) >"$scratch/installed.list"
(cd "$scratch/unpacked" && find . -type f | sort) >"$scratch/packaged.list"
diff -u "$scratch/installed.list" "$scratch/packaged.list" ||
  { echo "the package holds other files than the install"; exit 1; }

# No shipped file names the folder the package was built from or in.
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
for folder in "$source" "$(cd "$build" && pwd -P)"; do
  if grep -rlaF "$folder" "$scratch/unpacked"; then
    echo "the files above name the build's folder $folder"
    exit 1
  fi
done

# The menu entry's command is the program in the package.
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$scratch/unpacked/usr/share/applications/"*.desktop)
[ "$command" = /usr/games/morvane ] && [ -x "$scratch/unpacked$command" ] ||
  { echo "the menu entry runs \"$command\", not the packaged /usr/games/morvane"; exit 1; }

# The folders the web engine's helpers would make (Qt 6.4's and Qt 6.8's) are the package's, empty.
for locales in usr/lib/qt6/libexec/locales usr/share/qt6/resources/locales; do
  [ -d "$scratch/unpacked/$locales" ] && [ -z "$(ls -A "$scratch/unpacked/$locales")" ] ||
    { echo "the package lacks the web engine's empty folder /$locales"; exit 1; }
done

# dpkg-shlibdeps read the plugin too: Qt WebEngine is there though the program never links it.
depends=$(dpkg-deb -f "$package" Depends)
# The fonts the window is laid out for and the desktop's opener are named besides.
for library in libqt6widgets6 libqt6webenginewidgets6 libqt6webenginecore6 \
  fonts-liberation2 fonts-dejavu-core xdg-utils; do
  [[ ", $depends," =~ ,\ $library[\ ,] ]] ||
    { echo "Depends lacks $library: $depends"; exit 1; }
done
# The hashing library is linked in: its package is named after its soname, which differs between
# releases (libsodium23, libsodium26), and the package installs on each.
[[ ! $depends =~ libsodium ]] || { echo "Depends names a libsodium of one release: $depends"; exit 1; }
[ "$(dpkg-deb -f "$package" Recommends)" = qt6-wayland ] ||
  { echo "Recommends is not qt6-wayland: $(dpkg-deb -f "$package" Recommends)"; exit 1; }
# The plugin is the program's own: nothing for ldconfig, and no script to run on install.
dpkg-deb -e "$package" "$scratch/control"
scripts=$(cd "$scratch/control" && ls | grep -vx 'control\|md5sums' || true)
[ -z "$scripts" ] || { echo "the package runs scripts: $scripts"; exit 1; }

version=$(dpkg-deb -f "$package" Version)
latest=$(zcat "$scratch/unpacked/usr/share/doc/morvane/changelog.gz" | sed -n 1p)
[[ $latest == *"($version)"* ]] ||
  { echo "the changelog's last entry is not version $version"; exit 1; }

# An error or a warning fails the test; what lintian only notes is printed for the log.
verdict=0
lintian --fail-on error,warning "$package" >"$scratch/lintian.log" 2>&1 || verdict=$?
grep -v 'running with root privileges' "$scratch/lintian.log" || true
exit "$verdict"
