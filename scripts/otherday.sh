#!/usr/bin/env bash
# Runs the whole test suite as an office would meet it on another day and another desktop:
#   scripts/otherday.sh MADE-ON RUN-ON LOCALE
# The delivered and test databases are made again with the clock moved to MADE-ON (YYYY-MM-DD), then
# every test runs with the clock moved to RUN-ON under LANG and LC_ALL set to LOCALE. The build must
# exist (./test.sh makes it). However the run ends, the build's databases are then made again on the
# real day, as a plain build makes them: a program started from the build, or installed from it, would
# otherwise ship an office dated on the moved day.
set -euo pipefail
VELLORAN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VELLORAN_BUILD_DIR:-$VELLORAN_ROOT/build}"
made="$1" run="$2" loc="$3"

# Monotonic clocks stay real, so that timers and time-outs keep their length; file times stay real, so
# that the build still sees what is new.
export FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1
moved() { local day="$1"; shift; faketime -f "@$day 10:00:00" "$@"; }

# The databases of the build made on `day` (the clock moved to it unless it is today's), and checked:
# the engine must have seen that day too, or a run on them would prove nothing.
make_databases() {
    local day="$1" run=(moved "$1")
    [ "$day" != "$(date +%F)" ] || run=()
    "${run[@]}" cmake -S "$VELLORAN_ROOT" -B "$BUILD_DIR" >/dev/null || return 1
    "${run[@]}" cmake --build "$BUILD_DIR" --target testdatabases -j"$(nproc)" >/dev/null || return 1
    local made_in_file
    made_in_file="$(echo 'select cast(mon$creation_date as date) from mon$database;' \
        | FIREBIRD_LOCK="$BUILD_DIR/db/.fblock" isql-fb -q -user SYSDBA "$BUILD_DIR/db/DEMO.FDB" \
        | grep -Eo '[0-9]{4}-[0-9]{2}-[0-9]{2}' | head -n1 || true)"
    if [ "$made_in_file" != "$day" ]; then
        echo "DEMO.FDB was made on '$made_in_file', not on $day" >&2
        return 1
    fi
}

# Keeps the run's own status, and fails it when the databases of today cannot be had again.
today_again() {
    local status=$?
    trap - EXIT
    if ! make_databases "$(date +%F)"; then
        echo "The databases in $BUILD_DIR could not be made again on the real day" >&2
        [ "$status" -ne 0 ] || status=1
    fi
    exit "$status"
}
trap today_again EXIT

echo "== Databases made on $made, tests run on $run under $loc"
make_databases "$made"
cd "$BUILD_DIR"
moved "$run" env LANG="$loc" LC_ALL="$loc" QT_QPA_PLATFORM=offscreen \
    ctest --output-on-failure -j"$(nproc)" --timeout 300
