#!/usr/bin/env bash
# Checks the packages that dpkg-buildpackage made: the binary package's files and control fields
# (the browser, its desktop files and manual page under /usr, the copyright and the changelog,
# nothing else), how the browser was linked, and that lintian finds nothing left to say about
# the source and binary packages that the .changes file lists.
# Usage: check_package.sh CHANGES SOURCE_DIR
set -euo pipefail
changes=$1 source=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
id=org.tolvane.Tolvane
license=$source/LICENSE changelog=$source/debian/changelog readme=$source/README.md
sizes=(16 22 24 32 48 64 128 256)

debian_version=$(dpkg-parsechangelog -l "$changelog" -S Version)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
arch=$(dpkg --print-architecture)
deb="$(dirname "$changes")/tolvane_${debian_version}_${arch}.deb"
[ -f "$deb" ] || fail "no $deb"
grep -q " $(basename "$deb")$" "$changes" || fail "$changes does not list $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tolvane ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$debian_version" ] || fail "Version: $(field Version)"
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
has() { grep -Eq "(^|, *)$1( |,|$)" <<<"$2"; }
for p in fonts-firacode libqt6widgets6; do
  has "$p" "$depends" || fail "Depends lacks $p"
done
# Web links open through xdg-open, and Qt 6 runs natively on Wayland through qt6-wayland; the
# browser runs without either.
for p in xdg-utils qt6-wayland; do
  has "$p" "$(field Recommends)" || fail "Recommends lacks $p: $(field Recommends)"
  if has "$p" "$depends"; then fail "Depends holds $p"; fi
done

dpkg -x "$deb" "$work/root"
expected=$(
  echo "usr/bin/tolvane"
  echo "usr/share/applications/$id.desktop"
  echo "usr/share/doc/tolvane/copyright"
  echo "usr/share/doc/tolvane/changelog.gz"
  echo "usr/share/man/man1/tolvane.1.gz"
  for s in "${sizes[@]}"; do echo "usr/share/icons/hicolor/${s}x${s}/apps/$id.png"; done
  echo "usr/share/icons/hicolor/scalable/apps/$id.svg"
  echo "usr/share/metainfo/$id.metainfo.xml"
)
actual=$(cd "$work/root" && find . ! -type d | sed 's#^\./##')
diff <(sort <<<"$expected") <(sort <<<"$actual") || fail "packaged files differ (< expected, > packaged)"
[ -x "$work/root/usr/bin/tolvane" ] || fail "usr/bin/tolvane is not executable"
# The copyright in Debian's machine-readable format, with LICENSE's holder and text.
copyright="$work/root/usr/share/doc/tolvane/copyright"
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "copyright is not in the machine-readable format: $(head -n 1 "$copyright")"
holder=$(sed -n 's/^Copyright (c) //p' "$license")
grep -Fqx "Copyright: $holder" "$copyright" || fail "copyright does not name $holder"
text=$(awk '/^License: Expat$/ { if (++seen == 2) { on = 1; next } } on' "$copyright" |
  sed 's/^ //; s/^\.$//')
[ "$text" = "$(sed -n '/^Permission is hereby granted/,$p' "$license")" ] ||
  fail "copyright's licence text is not LICENSE's"
cmp -s "$source/debian/copyright" "$copyright" || fail "copyright is not debian/copyright"
gzip -dc "$work/root/usr/share/doc/tolvane/changelog.gz" > "$work/changelog" ||
  fail "changelog.gz is no gzip file"
cmp -s "$changelog" "$work/changelog" || fail "changelog.gz is not $changelog"

# The manual page renders without complaint and is filled in.
manpage="$work/root/usr/share/man/man1/tolvane.1.gz"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manpage" 2>&1 > "$work/man.txt") ||
  fail "man cannot render tolvane.1"
[ -z "$warnings" ] || fail "man warns: $warnings"
for section in NAME SYNOPSIS DESCRIPTION ADDRESSES ROWS OPTIONS KEYS LIMITS FILES BUGS "SEE ALSO"; do
  grep -qx "$section" "$work/man.txt" || fail "the manual page has no $section section"
done
# KEYS says what README.md's table of keys says, row for row and nothing more.
words() { tr -s ' \n' '  ' | sed 's/^ //; s/ $//'; }
keys=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$manpage" 2> /dev/null |
  awk '/^KEYS$/ { on = 1; next } /^[A-Z][A-Z ]*$/ { on = 0 } on' | words)
table=$(awk '/^## / { on = ($0 == "## Keys") } on && /^\| / && !/^\| Keys \|/' "$readme" |
  sed 's/^| *//; s/ *| *$//; s/ *| */ /' | words)
[ "$keys" = "$table While a request runs only Esc acts." ] ||
  fail "KEYS is not README.md's table: \"$keys\" against \"$table\""
for rfc in "RFC 1436" "RFC 4266" "Spartan"; do
  awk '/^SEE ALSO$/ { on = 1; next } /^[A-Z][A-Z ]*$/ { on = 0 } on' "$work/man.txt" |
    grep -q "$rfc" || fail "SEE ALSO does not name $rfc"
done
if grep -n '@[A-Za-z_]*@' "$work/man.txt"; then fail "the manual page keeps a placeholder"; fi
# Everything in the package belongs to root and only root may write it, whoever built it.
listing=$(dpkg-deb -c "$deb")
if grep -vqx 'root/root' <<<"$(awk '{print $2}' <<<"$listing")"; then fail "files not owned by root"; fi
if grep -E '^.{5}w|^.{8}w' <<<"$listing"; then fail "group or world may write these"; fi

# Hardened by dpkg-buildflags: a position-independent executable, all relocations done at start
# and then made read-only, the stack protector in use, and stripped of the compiler's comment.
# (Each listing is read whole first: grep -q would stop reading early and fail the pipe.)
program="$work/root/usr/bin/tolvane"
elf() { readelf -W "$@" "$program"; }
grep -Eq 'Type: +DYN' <<<"$(elf -h)" || fail "tolvane is not position-independent"
dynamic=$(elf -d)
grep -Eq '\(FLAGS_1\) +Flags:.* NOW' <<<"$dynamic" || fail "tolvane is not linked with -z now"
grep -Eq '\(FLAGS_1\) +Flags:.* PIE' <<<"$dynamic" || fail "tolvane is not linked as PIE"
grep -q GNU_RELRO <<<"$(elf -l)" || fail "tolvane has no RELRO segment"
grep -q ' __stack_chk_fail@' <<<"$(elf --dyn-syms)" || fail "tolvane does not use the stack protector"
if grep -Eq ' \.comment ' <<<"$(elf -S)"; then fail "tolvane keeps its .comment"; fi

# Nothing that lintian reports at any level, past the overrides the package carries.
command -v lintian > /dev/null || fail "lintian is not installed (scripts/install-deps.sh test)"
report=$(lintian --pedantic -I -E --fail-on error,warning,info,pedantic "$changes" 2> "$work/lintian.err") ||
  fail "lintian: $report $(grep -v 'root privileges' "$work/lintian.err")"
[ -z "$report" ] || fail "lintian: $report"
echo "package: OK"
