#!/bin/sh
# Installs what is missing, builds, and opens the demo: the host stand-in
# makes (once) a demo installation in build/demo (a user, a company and its
# archive with customers, items and orders) and opens a window of the
# library on it.
#   ./scripts/demo.sh            the window stays until it is closed
#   ./scripts/demo.sh MS         every window closes by itself after MS ms
# Without a display the demo runs under Xvfb when it is there, else on the
# offscreen platform, and then closes its windows after 3 seconds.
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh --target korvaf-host
HOST=build/bin/korvaf-host
DEMO="$(pwd)/build/demo"
CHIUSURA=""
[ -n "$1" ] && CHIUSURA="--auto-close $1"

if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ] && [ -z "$QT_QPA_PLATFORM" ]; then
    [ -z "$CHIUSURA" ] && CHIUSURA="--auto-close 3000"
    if command -v xvfb-run >/dev/null 2>&1; then
        exec xvfb-run -a "$HOST" $CHIUSURA demo "$DEMO"
    fi
    export QT_QPA_PLATFORM=offscreen
fi
exec "$HOST" $CHIUSURA demo "$DEMO"
