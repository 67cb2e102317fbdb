#!/usr/bin/env bash
# Installs what is needed, builds Kalvo and starts it on the embedded database. The data folder is the one the
# Kalvo.ini beside the program names (build/bin/Data by default); when it holds no database yet, it is created
# first and the administrator's first password is asked.
#
#   ./scripts/run.sh --demo   starts Kalvo on the demo folder build/demo/Data instead, made by "kalvoctl demo"
#                             when missing (it prints the demo users' passwords then, once).
set -euo pipefail
cd "$(dirname "$0")/.."

DEMO=0
case "${1:-}" in
"") ;;
--demo) DEMO=1 ;;
*)
    echo "Használat: $0 [--demo]" >&2
    exit 2
    ;;
esac

./scripts/install-deps.sh
# The same build folder as the tests: its cached options stay as the first configuration set them.
cmake -S . -B build -G Ninja
cmake --build build -j"$(nproc)"

if [ "$DEMO" = 1 ]; then
    # Kalvo reads the Kalvo.ini beside its executable, so the demo has a program folder of its own: a link to the
    # built program, the printout templates and a Kalvo.ini naming the demo data folder. The user's own
    # build/bin/Kalvo.ini stays untouched.
    DEMO_DIR="$PWD/build/demo"
    mkdir -p "$DEMO_DIR"
    ln -f build/bin/Kalvo "$DEMO_DIR/Kalvo" 2>/dev/null || cp -f build/bin/Kalvo "$DEMO_DIR/Kalvo"
    ln -sfn ../bin/Templates "$DEMO_DIR/Templates"
    sed "s|^; Data=.*|Data=$DEMO_DIR/Data|" data/Kalvo.ini.sample >"$DEMO_DIR/Kalvo.ini"
    if [ ! -e "$DEMO_DIR/Data/Kalvo.db" ]; then
        echo "Bemutató adatmappa létrehozása: $DEMO_DIR/Data"
        echo "Jegyezze fel a jelszavakat: csak most jelennek meg."
        build/bin/kalvoctl --ini "$DEMO_DIR/Kalvo.ini" demo
    else
        echo "Bemutató adatmappa: $DEMO_DIR/Data (felhasználók: Admin, apolo, ellenor; a jelszavakat a" \
            "létrehozáskor írta ki a program). Új bemutató adatokhoz törölje ezt a mappát."
    fi
    cd "$DEMO_DIR"
    exec ./Kalvo
fi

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
