#!/usr/bin/env bash
# Installs what is needed, builds Kalvo and starts it on the embedded database. The data folder is the one the
# Kalvo.ini beside the program names (build/bin/Data by default); when it holds no database yet, it is created
# first and the administrator's first password is asked.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
# The same build folder as the tests: its cached options stay as the first configuration set them.
cmake -S . -B build -G Ninja
cmake --build build -j"$(nproc)"

cd build/bin
# The program's own reading of the settings, so a Data= key elsewhere is followed exactly as Kalvo follows it.
DATA_PATH="$(./kalvoctl settings | sed -n 's/^DataPath\t//p')"
if [ -z "$DATA_PATH" ]; then
    echo "A beállítások nem adnak adatmappát (Kalvo.ini, [Application] Data)." >&2
    exit 1
fi
if [ ! -e "$DATA_PATH/Kalvo.db" ]; then
    echo "Új adatmappa létrehozása: $DATA_PATH (felhasználó: Admin)"
    ./kalvoctl init
fi
exec ./Kalvo
