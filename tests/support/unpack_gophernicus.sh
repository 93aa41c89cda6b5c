#!/usr/bin/env bash
# Unpacks Debian's gophernicus package into DEST without installing it, so that no service is
# enabled and no port opened: the tests start DEST/usr/sbin/gophernicus themselves, on loopback.
# Does nothing when DEST already holds the program. Usage: unpack_gophernicus.sh DEST
set -euo pipefail
dest=${1:?usage: unpack_gophernicus.sh DEST}
[ -x "$dest/usr/sbin/gophernicus" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# apt downloads as its own user where it can: let that user write here.
if [ "$(id -u)" -eq 0 ] && id _apt > /dev/null 2>&1; then chown _apt "$work"; fi
if ! (cd "$work" && apt-get download -q gophernicus); then
  echo "apt-get download gophernicus failed: scripts/install-deps.sh test updates apt's lists" >&2
  exit 1
fi
debs=("$work"/gophernicus_*.deb)
rm -rf "$dest.part"
mkdir -p "$(dirname "$dest")"
dpkg-deb -x "${debs[0]}" "$dest.part"
[ -x "$dest.part/usr/sbin/gophernicus" ] || { echo "the package holds no usr/sbin/gophernicus" >&2; exit 1; }
rm -rf "$dest"
mv "$dest.part" "$dest"
echo "gophernicus $(dpkg-deb -f "${debs[0]}" Version) unpacked into $dest"
