#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purposes, each a list in
# scripts/packages/: run (build and run the browser), package (make the .deb), test (the tests).
#   scripts/install-deps.sh run [package] [test]
# For the tests it also makes sure that apt can download what they unpack (test-unpack.list).
set -euo pipefail
lists="$(dirname "$0")/packages"
[ $# -gt 0 ] || { echo "usage: $0 run [package] [test]" >&2; exit 2; }

# A list's package names: one a line, '#' starts a comment.
names() { sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$lists/$1"; }

missing=()
downloads=()
for purpose in "$@"; do
  [ -f "$lists/$purpose.list" ] || { echo "$0: no list for '$purpose'" >&2; exit 2; }
  for p in $(names "$purpose.list"); do
    [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == *"install ok installed"* ]] || missing+=("$p")
  done
  if [ -f "$lists/$purpose-unpack.list" ]; then
    for p in $(names "$purpose-unpack.list"); do downloads+=("$p"); done
  fi
done

# A package that apt knows no candidate for means its package lists are missing or stale.
# (The listing is read whole first: grep -q would stop reading early and fail the pipe.)
stale=false
for p in "${downloads[@]}"; do
  grep -Eq 'Candidate: [^(]' <<<"$(apt-cache policy "$p" 2>/dev/null)" || stale=true
done
[ ${#missing[@]} -eq 0 ] && [ $stale = false ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
