#!/bin/sh
# Runs the catalogue generators in check mode. Exit 77 (skipped) when only the operator data
# cannot be compared because another release of it is installed.
#   check_sources_current.sh PYTHON3 CATALOGUE_DIR
set -u
python=$1
src=$2
status=0
"$python" "$src/tools/make_ostrel.py" --check || status=1
"$python" "$src/tools/make_contactid.py" --check || status=1
if [ -r /usr/share/mobile-broadband-provider-info/serviceproviders.xml ]; then
    "$python" "$src/tools/make_mccmnc.py" --check
    mcc=$?
    if [ $mcc -eq 1 ]; then status=1; elif [ $mcc -eq 77 ] && [ $status -eq 0 ]; then status=77; fi
fi
exit $status
