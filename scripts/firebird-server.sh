#!/bin/sh
# Starts (once) a Firebird server on loopback for the tests that reach an
# archive through "host:path". Its SYSDBA password is the library's default
# administrator password.
#   firebird-server.sh start    start it unless it listens already
#   firebird-server.sh stop
#   firebird-server.sh address  the host name the tests connect to
set -e
PASSWORD=lanternox
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
LOG=${TMPDIR:-/tmp}/korvaf-firebird-server.log

listening() {
    (echo > /dev/tcp/127.0.0.1/3050) 2>/dev/null && return 0
    # /dev/tcp is a bash feature; fall back to ss.
    ss -ltn 2>/dev/null | grep -q '127.0.0.1:3050'
}

case "$1" in
start)
    listening && exit 0
    [ -x /usr/sbin/firebird ] || { echo "firebird3.0-server non installato" >&2; exit 1; }
    # The security database is free while no server runs: set the password
    # through the embedded engine, then start the server.
    printf "alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$PASSWORD" |
        isql-fb -q -user SYSDBA "$SECURITY_DB" >/dev/null
    nohup /usr/sbin/firebird >"$LOG" 2>&1 &
    i=0
    while ! listening; do
        i=$((i + 1))
        [ $i -gt 50 ] && { echo "il server Firebird non parte, vedi $LOG" >&2; exit 1; }
        sleep 0.2
    done
    ;;
stop)
    pkill -x firebird || true
    ;;
address)
    echo localhost
    ;;
*)
    echo "uso: $0 start|stop|address" >&2
    exit 2
    ;;
esac
