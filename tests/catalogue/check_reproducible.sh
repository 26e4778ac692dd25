#!/bin/sh
# Builds the catalogue twice from the sources and compares both with each other and with the
# file the build made: the same sources must give the same bytes.
#   check_reproducible.sh SQLITE3_PROGRAM CATALOGUE_DIR BUILT_DB
set -eu
sqlite=$1
src=$2
built=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-catalogue-check.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

sh "$src/build_db.sh" "$sqlite" "$src" "$work/first.db"
sh "$src/build_db.sh" "$sqlite" "$src" "$work/second.db"
cmp "$work/first.db" "$work/second.db"
cmp "$work/first.db" "$built"
echo "catalogue build is reproducible"
