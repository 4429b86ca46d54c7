#!/bin/sh
# Installs every Debian package this project needs. Idempotent: when all is
# there it prints nothing and returns at once.
set -e

PACKAGES="
build-essential cmake ninja-build pkg-config iproute2 ccache
qt6-base-dev qt6-charts-dev qt6-qpa-plugins libqt6opengl6-dev libxkbcommon-dev
firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
pxlib-dev shapelib libshp-dev zlib1g-dev libjpeg-dev
libgtest-dev libgmock-dev
clang libclang-rt-14-dev
libreoffice-calc-nogui xvfb xauth
poppler-utils fonts-liberation
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installo:$missing"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
