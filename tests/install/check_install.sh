#!/usr/bin/env bash
# Checks what `cmake --install` put under PREFIX: exactly the browser, its desktop entry,
# theme icons, AppStream metainfo and manual page, all valid and all agreeing on the app id.
# Usage: check_install.sh PREFIX APP_ID VERSION
set -euo pipefail
prefix=$1 id=$2 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
sizes=(16 22 24 32 48 64 128 256)

expected=$(
  echo "bin/tolvane"
  echo "share/applications/$id.desktop"
  for s in "${sizes[@]}"; do echo "share/icons/hicolor/${s}x${s}/apps/$id.png"; done
  echo "share/icons/hicolor/scalable/apps/$id.svg"
  echo "share/metainfo/$id.metainfo.xml"
  echo "share/man/man1/tolvane.1.gz"
)
actual=$(cd "$prefix" && find . ! -type d | sed 's#^\./##')
diff <(sort <<<"$expected") <(sort <<<"$actual") || fail "installed files differ (< expected, > installed)"

[ -x "$prefix/bin/tolvane" ] || fail "bin/tolvane is not executable"

# Each PNG is as large as the folder it sits in says (width and height from the IHDR chunk).
for s in "${sizes[@]}"; do
  png="$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png"
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
                  awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w $h" = "$s $s" ] || fail "$png is ${w}x${h}, not ${s}x${s}"
done

desktop="$prefix/share/applications/$id.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
if grep -Eq 'error|warning' <<<"$out"; then fail "desktop-file-validate: $out"; fi
if [ -n "$out" ]; then echo "$out"; fi
for line in "Name=Tolvane" "Exec=tolvane" "Icon=$id" "Terminal=false" "Type=Application"; do
  grep -qx "$line" "$desktop" || fail "$desktop lacks $line"
done
grep -Eqx 'Categories=(.*;)?Network;.*' "$desktop" || fail "$desktop is not in Network"
grep -Eqx 'Comment=.+' "$desktop" || fail "$desktop has no comment"

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
# The tree check also finds the desktop entry that the metainfo launches.
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch $id.desktop"
for tag in '<project_license>MIT</project_license>' '<metadata_license>' '<summary>' \
           '<description>' '<content_rating type="oars-' '<screenshot type="default">' '<image>'; do
  grep -qF "$tag" "$metainfo" || fail "metainfo lacks $tag"
done
# The newest release listed first is the version being installed.
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "metainfo's newest release is '$newest', the project is $version"
echo "installed files: OK"
