#!/bin/sh
# Runs a window test with a runtime folder of its own (XDG_RUNTIME_DIR, mode 0700) that goes when
# the test ends; unset, Qt would make one in the temporary folder and leave it there.
dir=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-runtime.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
XDG_RUNTIME_DIR=$dir "$@"
