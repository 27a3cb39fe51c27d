#!/bin/bash
# Shows that the program opens no database where another local user can change a folder on the way to
# the database engine's lock folder. Run as the system administrator: it makes a second local user,
# gives him a folder above the clerk's cache and temporary folders (first as its owner, then through
# his group), and starts the program's start-up check with XDG_CACHE_HOME and TMPDIR under it; then
# gives the folder back and starts it once more. Exits 0 when both refusals and the last opening came
# as they should.
#
#   sudo scripts/lockpath-check.sh [path of the built velloran, by default build/velloran]
set -u

program="${1:-$(cd "$(dirname "$0")/.." && pwd)/build/velloran}"
if [ "$(id -u)" != 0 ]; then
    echo "run this as root: it makes a second local user" >&2
    exit 2
fi
if [ ! -x "$program" ]; then
    echo "no program at $program" >&2
    exit 2
fi

other=velloran-lockcheck
made_user=0
if ! id "$other" >/dev/null 2>&1; then
    useradd --no-create-home --user-group --shell /usr/sbin/nologin "$other" || exit 2
    made_user=1
fi
work=$(mktemp -d)
cleanup() {
    rm -rf "$work"
    [ "$made_user" = 1 ] && userdel "$other"
}
trap cleanup EXIT

shared="$work/shared"
mkdir -p "$shared/cache" "$shared/tmp" "$work/documents"

start() {
    env -u XDG_RUNTIME_DIR -u FIREBIRD_LOCK QT_QPA_PLATFORM=offscreen TMPDIR="$shared/tmp" \
        XDG_CACHE_HOME="$shared/cache" VELLORAN_DOCUMENTS="$work/documents" "$program" --check-start-up 2>/dev/null
}

failed=0
# $1: what was done to the folder; $2: "refused" or "opened".
check() {
    echo "== $1"
    ls -ld "$shared"
    said=$(start)
    echo "$said"
    case "$2:$said" in
    "refused:DATA.FDB: The database cannot be opened safely"*) [ -e "$shared/tmp/firebird-0" ] && failed=1 ;;
    "opened:DATA.FDB: opened in"*) ;;
    *) failed=1 ;;
    esac
    echo
}

chown "$other:root" "$shared"
chmod 0755 "$shared"
check "$shared owned by $other, who may swap what it holds" refused

chown root:"$other" "$shared"
chmod 0775 "$shared"
check "$shared root's, writable by the group of $other" refused

chown root:root "$shared"
chmod 0755 "$shared"
check "$shared root's alone" opened

[ "$failed" = 0 ] && echo "lockpath-check: as expected" || echo "lockpath-check: NOT as expected"
exit "$failed"
