#!/usr/bin/env bash
# Installs what is needed, builds Kalvo and starts it on the embedded database in build/bin/Data.
# On the first run the data folder is created and the administrator's first password is asked.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
# The same build folder as the tests: its cached options stay as the first configuration set them.
cmake -S . -B build -G Ninja
cmake --build build -j"$(nproc)"

cd build/bin
if [ ! -f Data/Kalvo.db ]; then
    echo "Új adatmappa létrehozása: $(pwd)/Data (felhasználó: Admin)"
    ./kalvoctl init
fi
exec ./Kalvo
