#!/usr/bin/env bash
# Installs every Debian package needed to build, test and screenshot Kalvo.
# Idempotent: returns quickly when everything is already there.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config clang-format ccache
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql libgl-dev
    liblog4cxx-dev libsodium-dev libsqlite3-dev sqlite3
    mdbtools mdbtools-dev libxlsxwriter-dev libshp-dev libzip-dev zlib1g-dev libssl-dev
    iso-codes fonts-dejavu-core locales
    # the server half of the tests (scripts/test-postgres.sh) runs a throw-away cluster of its own
    postgresql-15
    xvfb xauth imagemagick
)

# LibreOffice opens what the office outputs write, in tests that skip when it is absent. About 340 MB, so
# only on request: KALVO_WITH_LIBREOFFICE=1 scripts/install-deps.sh
if [ "${KALVO_WITH_LIBREOFFICE:-0}" = "1" ]; then
    PACKAGES+=(libreoffice-writer-nogui libreoffice-calc-nogui)
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Hungarian locale, for number and date formatting tests and for running the program as users do.
if ! locale -a 2>/dev/null | grep -qi '^hu_HU\.utf-\?8$'; then
    $SUDO sed -i 's/^# *hu_HU.UTF-8 UTF-8/hu_HU.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^hu_HU.UTF-8 UTF-8' /etc/locale.gen || echo 'hu_HU.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
fi
