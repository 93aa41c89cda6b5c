#!/usr/bin/env bash
# Checks that debian/ agrees with the tree it packages: the newest changelog entry is the
# project's version (a native package: no Debian revision), the copyright is in Debian's
# machine-readable format with LICENSE's holder and text, and the control file names the
# packages that the browser needs at run time.
# Usage: check_debian_source.sh SOURCE_DIR VERSION
set -euo pipefail
source=$1 version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
debian=$source/debian

changelog_version=$(dpkg-parsechangelog -l "$debian/changelog" -S Version) ||
  fail "dpkg-parsechangelog cannot read debian/changelog"
[ "$changelog_version" = "$version" ] ||
  fail "debian/changelog's newest entry is $changelog_version, the project is $version"
[ "$(cat "$debian/source/format")" = "3.0 (native)" ] || fail "debian/source/format"

copyright=$debian/copyright
license=$source/LICENSE
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "debian/copyright is not in the machine-readable format"
holder=$(sed -n 's/^Copyright (c) //p' "$license")
grep -Fqx "Copyright: $holder" "$copyright" || fail "debian/copyright does not name $holder"
text=$(awk '/^License: Expat$/ { if (++seen == 2) { on = 1; next } } on' "$copyright" |
  sed 's/^ //; s/^\.$//')
[ "$text" = "$(sed -n '/^Permission is hereby granted/,$p' "$license")" ] ||
  fail "debian/copyright's licence text is not LICENSE's"

# The binary package's relations, one field at a time (deb822 continuation lines joined).
field() {
  awk -v want="$1" '/^Package:/ { binary = 1 } binary && /^[A-Za-z-]+:/ { on = ($1 == want ":") }
    binary && on' "$debian/control" | sed "s/^$1://" | tr -d ' \n'
}
has() { grep -Eq "(^|,)$1(\(|,|$)" <<<"$2"; }
for p in fonts-firacode; do has "$p" "$(field Depends)" || fail "Depends lacks $p"; done
for p in qt6-wayland xdg-utils; do has "$p" "$(field Recommends)" || fail "Recommends lacks $p"; done
echo "debian source: OK"
