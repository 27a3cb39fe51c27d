#!/usr/bin/env bash
# Runs the whole test suite as an office would meet it on another day and another desktop:
#   scripts/otherday.sh MADE-ON RUN-ON LOCALE
# The delivered and test databases are made again with the clock moved to MADE-ON (YYYY-MM-DD), then
# every test runs with the clock moved to RUN-ON under LANG and LC_ALL set to LOCALE. The build must
# exist (./test.sh makes it); the next ./test.sh makes the databases of its own day again.
set -euo pipefail
VELLORAN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VELLORAN_BUILD_DIR:-$VELLORAN_ROOT/build}"
made="$1" run="$2" loc="$3"

# Monotonic clocks stay real, so that timers and time-outs keep their length; file times stay real, so
# that the build still sees what is new.
export FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1
moved() { local day="$1"; shift; faketime -f "@$day 10:00:00" "$@"; }

echo "== Databases made on $made, tests run on $run under $loc"
moved "$made" cmake -S "$VELLORAN_ROOT" -B "$BUILD_DIR" >/dev/null
moved "$made" cmake --build "$BUILD_DIR" --target testdatabases -j"$(nproc)" >/dev/null
# The engine must have seen the moved clock too, or the run would prove nothing.
made_in_file="$(echo 'select cast(mon$creation_date as date) from mon$database;' \
    | FIREBIRD_LOCK="$BUILD_DIR/db/.fblock" isql-fb -q -user SYSDBA "$BUILD_DIR/db/DEMO.FDB" \
    | grep -Eo '[0-9]{4}-[0-9]{2}-[0-9]{2}' | head -n1)"
if [ "$made_in_file" != "$made" ]; then
    echo "DEMO.FDB was made on '$made_in_file', not on $made" >&2
    exit 1
fi
cd "$BUILD_DIR"
moved "$run" env LANG="$loc" LC_ALL="$loc" QT_QPA_PLATFORM=offscreen \
    ctest --output-on-failure -j"$(nproc)" --timeout 300
