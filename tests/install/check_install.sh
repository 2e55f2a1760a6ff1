#!/usr/bin/env bash
# Installs the build into a scratch prefix and validates what a desktop reads from it.
# Usage: check_install.sh <build-dir> [site or item code the build was configured with...]
set -euo pipefail
build=$1
shift
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

id=example.morvane.Morvane
for file in \
  games/morvane \
  share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml \
  share/icons/hicolor/32x32/apps/$id.png \
  share/icons/hicolor/scalable/apps/$id.svg; do
  [ -s "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
[ -x "$prefix/games/morvane" ] || { echo "games/morvane is not executable"; exit 1; }
# The web view's plugin, in the library folder's morvane/, where the program looks for it.
[ -n "$(find "$prefix" -path '*/morvane/libmorvane_webview.so' -size +0)" ] ||
  { echo "not installed: the web view plugin"; exit 1; }

desktop-file-validate "$prefix/share/applications/$id.desktop"
grep -qx "Exec=$prefix/games/morvane" "$prefix/share/applications/$id.desktop" ||
  { echo "the menu entry does not run the installed program"; exit 1; }
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

# The sites and the item code given when the build was configured are those in the program.
for value in "$@"; do
  grep -qaF "$value" "$prefix/games/morvane" || { echo "the program lacks \"$value\""; exit 1; }
done
