#!/usr/bin/env bash
# CI: builds the Debian package, checks it with lintian (errors fail, the rest is kept in
# <build>/lintian.txt), installs it, runs the installed kalvoctl, starts the installed Kalvo under Xvfb up to its
# login window (screenshot: <build>/package-login.png), and removes the package again.
# Usage: scripts/package-check.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="$(realpath "${1:-build}")"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

./scripts/install-deps.sh
missing=()
for p in lintian help2man xvfb xauth imagemagick x11-utils; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The build folder of the tests: configured again so that it finds help2man, then packed.
cmake -S . -B "$BUILD_DIR" -G Ninja
rm -f "$BUILD_DIR"/kalvo_*.deb
cmake --build "$BUILD_DIR" -j"$(nproc)" --target package
DEB="$(ls "$BUILD_DIR"/kalvo_*_amd64.deb)"
echo "Csomag: $DEB"

# Errors fail the run; warnings and notes stay readable in the build folder.
lintian --fail-on error --display-info "$DEB" | tee "$BUILD_DIR/lintian.txt"

WORK="$(mktemp -d)"
cleanup() {
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get purge -y -qq kalvo >/dev/null 2>&1 || true
    rm -rf "$WORK"
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$DEB"
test "$(command -v kalvoctl)" = /usr/bin/kalvoctl
test -x /usr/bin/Kalvo && test -x /usr/bin/Kestro
test -f /usr/share/kalvo/Templates/StockReport.ott
test -f /usr/share/applications/hu.kalvo.Kalvo.desktop

# A home of its own: the installed programs keep their settings and files in the user's folders.
export HOME="$WORK/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME"
kalvoctl --help >/dev/null
# A fresh password for this run only; it is never printed.
KALVO_PASSWORD="Kp$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')1"
export KALVO_PASSWORD
kalvoctl init --data "$WORK/Data"
test -f "$WORK/Data/Kalvo.db"
mkdir -p "$HOME/.config/Kalvo"
printf '[Application]\nData=%s\n' "$WORK/Data" >"$HOME/.config/Kalvo/Kalvo.ini"
kalvoctl settings | grep -qx "DataPath	$WORK/Data"

# The installed Kalvo up to its login window.
export DISPLAY=":$((90 + RANDOM % 100))"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
sleep 2
(cd "$WORK" && /usr/bin/Kalvo >"$WORK/kalvo.out" 2>&1) &
KALVO_PID=$!
sleep 6
if ! kill -0 "$KALVO_PID" 2>/dev/null; then
    echo "A telepített Kalvo nem indult el:" >&2
    cat "$WORK/kalvo.out" >&2
    exit 1
fi
import -window root "$BUILD_DIR/package-login.png"
# The login window, not a start-up error, must be what it shows.
if ! xwininfo -root -tree | grep -q '"Bejelentkezés"'; then
    echo "A telepített Kalvo nem a bejelentkező ablakot mutatja (lásd $BUILD_DIR/package-login.png)." >&2
    exit 1
fi
kill "$KALVO_PID"
wait "$KALVO_PID" 2>/dev/null || true
echo "Képernyőkép: $BUILD_DIR/package-login.png"

DEBIAN_FRONTEND=noninteractive $SUDO apt-get purge -y -qq kalvo
test ! -e /usr/bin/kalvoctl
echo "A csomag rendben települt, elindult és eltávolítható."
