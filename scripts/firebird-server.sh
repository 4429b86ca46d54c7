#!/bin/sh
# A private Firebird server on loopback for the tests that reach an archive
# through "host:path". It is an instance of its own: its own port, folder,
# configuration, security database (SYSDBA with the library's default
# administrator password) and lock files, started and stopped by its
# process id. The machine's own server, its port and its passwords are
# left as they are.
#   firebird-server.sh start    start it (nothing to do when it runs)
#   firebird-server.sh stop     stop it
#   firebird-server.sh address  what the tests connect to: "localhost/<port>"
# KORVAF_FIREBIRD_PORT (default 3057) and KORVAF_FIREBIRD_DIR (default
# build/firebird-server) choose the port and the folder.
set -e
cd "$(dirname "$0")/.."
PASSWORD=lanternox
PORT=${KORVAF_FIREBIRD_PORT:-3057}
DIR=${KORVAF_FIREBIRD_DIR:-$PWD/build/firebird-server}
PIDFILE=$DIR/server.pid
LOG=$DIR/server.log
SERVER=/usr/sbin/firebird
FB_ROOT=$(ls -d /usr/lib/*/firebird/3.0 2>/dev/null | head -n 1)

# The instance finds its configuration, plugins and messages in its folder,
# and keeps its locks there.
export FIREBIRD="$DIR" FIREBIRD_LOCK="$DIR/lock" FIREBIRD_TMP="$DIR/tmp"

running() {
    [ -f "$PIDFILE" ] && kill -0 "$(cat "$PIDFILE")" 2>/dev/null
}

listening() {
    ss -ltnH "sport = :$PORT" 2>/dev/null | grep -q .
}

password_accepted() {
    fbsvcmgr "localhost/$PORT:service_mgr" -user SYSDBA -password "$PASSWORD" \
        info_server_version >/dev/null 2>&1
}

wait_until() {
    i=0
    while ! "$@"; do
        i=$((i + 1))
        [ $i -gt 100 ] && return 1
        sleep 0.2
    done
}

# The folder of the instance: the installed engine's plugins, character
# sets and messages, a configuration of its own, and a security
# database made through the embedded engine with SYSDBA in it.
prepare() {
    [ -n "$FB_ROOT" ] || { echo "Firebird 3 non installato" >&2; exit 1; }
    mkdir -p "$DIR/lock" "$DIR/tmp" "$DIR/intl"
    for entry in plugins lib UDF firebird.msg; do
        [ -e "$FB_ROOT/$entry" ] && ln -sfn "$FB_ROOT/$entry" "$DIR/$entry"
    done
    # The character sets are a copy: the engine does not take them through
    # a link.
    cp -L "$FB_ROOT"/intl/* "$DIR/intl/"
    cat >"$DIR/firebird.conf" <<EOF
RemoteServicePort = $PORT
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $DIR/security3.fdb
EOF
    cat >"$DIR/databases.conf" <<EOF
security.db = $DIR/security3.fdb
{
    RemoteAccess = false
}
EOF
    cp "$FB_ROOT/plugins.conf" "$DIR/plugins.conf"
    if [ ! -f "$DIR/security3.fdb" ]; then
        printf "create database '%s' user SYSDBA;\ncreate user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
            "$DIR/security3.fdb" "$PASSWORD" | isql-fb -q >/dev/null
    fi
    # The server may run as the firebird user: it reads its folder and
    # writes its locks there.
    chmod -R a+rwX "$DIR"
}

case "$1" in
start)
    running && password_accepted && exit 0
    [ -x "$SERVER" ] || { echo "firebird3.0-server non installato" >&2; exit 1; }
    if listening; then
        echo "la porta $PORT è già in uso: scegline un'altra con KORVAF_FIREBIRD_PORT" >&2
        exit 1
    fi
    prepare
    # Started in its temporary folder: a relative database name (an alias
    # the server does not know) is a file of the server's current folder.
    (cd "$DIR/tmp" && exec "$SERVER") >"$LOG" 2>&1 &
    echo $! >"$PIDFILE"
    wait_until listening || { echo "il server Firebird non parte, vedi $LOG" >&2; exit 1; }
    wait_until password_accepted || {
        echo "il server Firebird non accetta SYSDBA con la password prevista" >&2
        exit 1
    }
    ;;
stop)
    if running; then
        pid=$(cat "$PIDFILE")
        kill "$pid"
        stopped() { ! kill -0 "$pid" 2>/dev/null; }
        wait_until stopped || kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$PIDFILE"
    ;;
address)
    echo "localhost/$PORT"
    ;;
*)
    echo "uso: $0 start|stop|address" >&2
    exit 2
    ;;
esac
