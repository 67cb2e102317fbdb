#!/usr/bin/env bash
# Installs what is needed, builds Kalvo with warnings as errors and runs the whole test suite.
# Usage: scripts/test.sh [build-dir] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

# The tests open the written spreadsheets and protected documents in LibreOffice, so the test set-up installs it.
KALVO_WITH_LIBREOFFICE="${KALVO_WITH_LIBREOFFICE:-1}" ./scripts/install-deps.sh
BUILD_DIR="${1:-build}"
shift || true
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALVO_WERROR=ON "$@"
cmake --build "$BUILD_DIR" -j"$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
