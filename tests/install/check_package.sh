#!/usr/bin/env bash
# Builds the Debian package from an already built tree, unpacks it and checks its files and
# control fields: the browser and its desktop files under /usr, the licence, nothing else.
# Usage: check_package.sh CPACK BUILD_DIR APP_ID VERSION LICENSE
set -euo pipefail
cpack=$1 build=$2 id=$3 version=$4 license=$5
fail() { echo "FAIL: $*" >&2; exit 1; }
sizes=(16 22 24 32 48 64 128 256)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb="$work/out/tolvane_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no $(basename "$deb")"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tolvane ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = net ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Homepage)" ] || fail "no Homepage"
[ -n "$(field Description)" ] || fail "no Description"
if field Description | awk 'length > 80 { found = 1 } END { exit !found }'; then
  fail "Description has lines over 80 columns"
fi
depends=$(field Depends)
echo "Depends: $depends"
# Whole package names in the comma-separated list, with or without a version.
for p in fonts-firacode libqt6widgets6; do
  grep -Eq "(^|, *)$p( |,|$)" <<<"$depends" || fail "Depends lacks $p"
done

dpkg -x "$deb" "$work/root"
expected=$(
  echo "usr/bin/tolvane"
  echo "usr/share/applications/$id.desktop"
  echo "usr/share/doc/tolvane/copyright"
  for s in "${sizes[@]}"; do echo "usr/share/icons/hicolor/${s}x${s}/apps/$id.png"; done
  echo "usr/share/icons/hicolor/scalable/apps/$id.svg"
  echo "usr/share/metainfo/$id.metainfo.xml"
)
actual=$(cd "$work/root" && find . ! -type d | sed 's#^\./##')
diff <(sort <<<"$expected") <(sort <<<"$actual") || fail "packaged files differ (< expected, > packaged)"
[ -x "$work/root/usr/bin/tolvane" ] || fail "usr/bin/tolvane is not executable"
cmp -s "$license" "$work/root/usr/share/doc/tolvane/copyright" || fail "copyright is not LICENSE"
# Everything in the package belongs to root and only root may write it, whoever built it.
listing=$(dpkg-deb -c "$deb")
if awk '{print $2}' <<<"$listing" | grep -vqx 'root/root'; then fail "files not owned by root"; fi
if grep -E '^.{5}w|^.{8}w' <<<"$listing"; then fail "group or world may write these"; fi
echo "package: OK"
