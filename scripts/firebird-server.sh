#!/bin/sh
# Makes sure a Firebird server listens on loopback for the tests that reach
# an archive through "host:path", and that it takes SYSDBA with the
# library's default administrator password.
#   firebird-server.sh start    start it (or take over the one running)
#   firebird-server.sh stop
#   firebird-server.sh address  the host name the tests connect to
set -e
PASSWORD=lanternox
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
LOG=${TMPDIR:-/tmp}/korvaf-firebird-server.log

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

listening() {
    ss -ltnH 'sport = :3050' 2>/dev/null | grep -q .
}

# Whether the server listening takes SYSDBA with the password.
password_accepted() {
    fbsvcmgr localhost:service_mgr -user SYSDBA -password "$PASSWORD" \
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

not_listening() {
    ! listening
}

# The package starts its own server at installation, as the firebird user
# and with a password of its own choosing (a random one when none was
# preseeded): it is stopped so that the security database is free.
stop_packaged_server() {
    if [ -d /run/systemd/system ]; then
        $SUDO systemctl stop firebird3.0 >/dev/null 2>&1 || true
    elif [ -x /etc/init.d/firebird3.0 ]; then
        $SUDO /etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
    fi
    wait_until not_listening
}

case "$1" in
start)
    if listening; then
        password_accepted && exit 0
        stop_packaged_server || {
            echo "un server Firebird ascolta sulla porta 3050 ma non accetta SYSDBA con la" \
                "password prevista, e non si ferma" >&2
            exit 1
        }
    fi
    [ -x /usr/sbin/firebird ] || { echo "firebird3.0-server non installato" >&2; exit 1; }
    [ -n "$SUDO" ] && sudo -v
    # The security database is free while no server runs: the password is
    # set through the embedded engine. A security database made at
    # installation without a running server has no SYSDBA of its own yet,
    # hence "create or alter".
    printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
        "$PASSWORD" | $SUDO isql-fb -q -user SYSDBA "$SECURITY_DB" >/dev/null
    # Started in the temporary folder: a relative database name (an alias
    # the server does not know) is a file of the server's current folder.
    (cd "${TMPDIR:-/tmp}" && nohup $SUDO /usr/sbin/firebird >"$LOG" 2>&1 &)
    wait_until listening || { echo "il server Firebird non parte, vedi $LOG" >&2; exit 1; }
    wait_until password_accepted || {
        echo "il server Firebird non accetta SYSDBA con la password prevista" >&2
        exit 1
    }
    ;;
stop)
    $SUDO pkill -x firebird || true
    ;;
address)
    echo localhost
    ;;
*)
    echo "uso: $0 start|stop|address" >&2
    exit 2
    ;;
esac
