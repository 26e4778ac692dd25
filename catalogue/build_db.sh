#!/bin/sh
# Builds data.db from the committed catalogue sources.
#   build_db.sh SQLITE3_PROGRAM SOURCE_DIR OUTPUT_FILE
# Needs only a POSIX shell, grep and the sqlite3 program. The same sources and the same sqlite3
# give the same file, byte for byte. The output is replaced only once the build succeeded.
set -eu

if [ $# -ne 3 ]; then
    echo "usage: $0 SQLITE3_PROGRAM SOURCE_DIR OUTPUT_FILE" >&2
    exit 2
fi
sqlite=$1
src=$2
out=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-catalogue.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# The CSV sources start with '#' comment lines, which the CSV importer does not know.
for f in ostrel_v1 ostrel_v2 contactid mccmnc; do
    if [ ! -r "$src/$f.csv" ]; then
        echo "build_db.sh: cannot read $src/$f.csv" >&2
        exit 1
    fi
    grep -v '^#' "$src/$f.csv" > "$work/$f.csv" || true
done

# The importer only warns about a row with too few or too many cells: any message fails.
if ! "$sqlite" -batch -bail "$work/data.db" 2> "$work/messages" <<SQL
.read '$src/schema.sql'
.import --csv '$work/ostrel_v1.csv' stage_v1
.import --csv '$work/ostrel_v2.csv' stage_v2
.import --csv '$work/contactid.csv' stage_cid
.import --csv '$work/mccmnc.csv' stage_mcc
.read '$src/load.sql'
VACUUM;
SQL
then
    cat "$work/messages" >&2
    exit 1
fi
if [ -s "$work/messages" ]; then
    cat "$work/messages" >&2
    exit 1
fi

cp "$work/data.db" "$out.tmp"
mv -f "$out.tmp" "$out"
