#!/usr/bin/env bash
# Builds Tolvane's Debian source and binary packages with dpkg-buildpackage from a clean copy of
# the committed tree (HEAD) in build-deb/, then checks them: files, control fields, linking and
# lintian (tests/install/check_package.sh). With --nocheck the build runs no tests and needs none
# of their build dependencies. Without it the tests run inside the build and need gophernicus
# installed, as Debian's builders install it in their chroots: on a desktop that may enable its
# service on port 70.
#   scripts/package.sh [--nocheck]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run package
profile=()
if [ "${1:-}" = "--nocheck" ]; then
  export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
  profile=(-Pnocheck)
fi
if ! dpkg-checkbuilddeps "${profile[@]}"; then
  echo "Install them with: sudo apt-get build-dep ${profile[*]} ./" >&2
  exit 1
fi

out=$PWD/build-deb
rm -rf "$out"
mkdir -p "$out"
git archive --format=tar --prefix=tolvane/ HEAD | tar -x -C "$out"
(cd "$out/tolvane" && dpkg-buildpackage -us -uc -j"$(nproc)" "${profile[@]}")
version=$(dpkg-parsechangelog -S Version)
tests/install/check_package.sh "$out/tolvane_${version}_$(dpkg --print-architecture).changes" "$PWD"
