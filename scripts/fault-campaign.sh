#!/usr/bin/env bash
# Full disk and a folder made read-only while a flow runs. For each write flow:
#  - full disk: the campaign folder on a small file system with no room left (a tmpfs mounted for the run when
#    the user may mount, else a file size limit, ulimit -f, at the size the files have); the flow must fail with
#    a message on standard error (exit code 2: the program's own error, not a crash), leave a consistent folder,
#    and succeed once there is room again;
#  - read-only: the flow runs as an unprivileged user (root ignores file modes) and the folder loses its write
#    permission after a seeded random delay; whether the flow finished or failed with a message, the folder is
#    consistent and the next run, with the permission back, succeeds.
#   scripts/fault-campaign.sh BUILD_DIR [READ_ONLY_TRIES] [SEED] [FLOW ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
tries=${2:-5}
seed=${3:-20261213}
shift $(( $# > 3 ? 3 : $# ))
harness="$(pwd)/$build/tests/kalvo_crashflow"
[ -x "$harness" ] || harness="$build/tests/kalvo_crashflow"
fixtures="$(pwd)/tests/data"
work=$(mktemp -d "${TMPDIR:-/tmp}/kalvo-fault.XXXXXX")
chmod 755 "$work"
mounted=""
cleanup() {
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

flows=("$@")
if [ ${#flows[@]} -eq 0 ]; then
    mapfile -t flows < <("$harness" flows)
fi
"$harness" prepare "$work/base" "$fixtures" >/dev/null
size_kb=$(( $(du -sk "$work/base" | cut -f1) ))

# Whether a tmpfs can be mounted here (root outside a locked-down container).
disk="$work/disk"
mkdir -p "$disk"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=$(( size_kb * 2 + 2048 ))k kalvo-full "$disk" 2>/dev/null; then
    mounted="$disk"
    way="tmpfs"
else
    way="ulimit -f"
fi
# The unprivileged user of the read-only runs.
as_user=()
if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi

# The settings file of a copied folder names the copy's data folder (as the harness would write it).
adopt() {
    printf '[Application]\nData=%s/Data\n' "$1" >"$1/Kalvo.ini"
}

failed=0
printf 'flow\tfull disk (%s, rooms %s KiB)\tread-only tries\tconsistent\tmessages (full disk | read-only)\n' "$way" "${ROOMS:-40 48 64 96 160}"
for flow in "${flows[@]}"; do
    # Full disk: the folder on the small file system with only so much room left (the database's shared-memory
    # file alone takes 32 KiB, so the smallest room lets the program open the database and fail at its first
    # write; larger rooms let it fail later).
    full="ok"
    message=""
    for room in ${ROOMS:-40 48 64 96 160}; do
        if [ -n "$mounted" ]; then
            rm -rf "${disk:?}"/*
            cp -a "$work/base" "$disk/run"
            folder="$disk/run"
            adopt "$folder"
            dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null || true
            truncate -s "-${room}K" "$disk/filler"
            set +e; "$harness" run "$flow" "$folder" "$fixtures" 1 >/dev/null 2>"$work/err"; rc=$?; set -e
            rm -f "$disk/filler"
        else
            rm -rf "$work/run"; cp -a "$work/base" "$work/run"
            folder="$work/run"
            adopt "$folder"
            set +e; (ulimit -f "$(( $(stat -c %s "$folder/Data/Kalvo.db") / 1024 + room - 32 ))"; \
                exec "$harness" run "$flow" "$folder" "$fixtures" 1) >/dev/null 2>"$work/err"; rc=$?; set -e
        fi
        if [ $rc -eq 2 ] && [ -s "$work/err" ]; then
            [ -z "$message" ] && message=$(head -c 200 "$work/err" | tr '\n' ' ')
        elif [ $rc -ne 0 ]; then
            echo "$flow: full disk (${room} KiB free): exit code $rc: $(cat "$work/err")" >&2
            full="failed"
        fi
        # Room again: the folder is consistent and the flow runs.
        if ! "$harness" check "$folder" >"$work/findings"; then
            echo "$flow: full disk (${room} KiB free):" >&2; cat "$work/findings" >&2
            full="failed"
        elif ! "$harness" run "$flow" "$folder" "$fixtures" 1 >/dev/null 2>"$work/err" || \
            ! "$harness" check "$folder" >"$work/findings"; then
            echo "$flow: after room was made (${room} KiB): $(cat "$work/err") $(cat "$work/findings")" >&2
            full="failed"
        fi
    done
    [ "$full" = "failed" ] && failed=1

    # Read-only halfway.
    rm -rf "$work/run"; cp -a "$work/base" "$work/run"; adopt "$work/run"
    start=$(date +%s%3N)
    chown -R nobody:nogroup "$work/run" 2>/dev/null || true
    "${as_user[@]}" "$harness" run "$flow" "$work/run" "$fixtures" 1 >/dev/null 2>&1 || true
    duration=$(( $(date +%s%3N) - start + 20 ))
    flow_seed=$(( seed + $(printf '%s' "$flow" | cksum | cut -d' ' -f1) % 100000 ))
    mapfile -t delays < <(awk -v s="$flow_seed" -v n="$tries" -v d="$duration" \
        'BEGIN { srand(s); for (i = 0; i < n; i++) printf "%.3f\n", rand() * d / 1000 }')
    consistent=0
    messages=()
    for delay in "${delays[@]}"; do
        rm -rf "$work/run"; cp -a "$work/base" "$work/run"; adopt "$work/run"
        chown -R nobody:nogroup "$work/run" 2>/dev/null || true
        "${as_user[@]}" "$harness" run "$flow" "$work/run" "$fixtures" 1 >/dev/null 2>"$work/err" &
        pid=$!
        sleep "$delay"
        chmod -R a-w "$work/run"
        set +e; wait "$pid"; rc=$?; set -e
        chmod -R u+w "$work/run"
        ok=1
        if [ $rc -ne 0 ] && { [ $rc -ne 2 ] || [ ! -s "$work/err" ]; }; then
            ok=0; echo "$flow: read-only after ${delay}s: exit code $rc: $(cat "$work/err")" >&2
        fi
        [ $rc -eq 2 ] && messages+=("$(head -c 160 "$work/err" | tr '\n' ' ')")
        if ! "$harness" check "$work/run" >"$work/findings"; then
            ok=0; echo "$flow: read-only after ${delay}s:" >&2; cat "$work/findings" >&2
        elif ! "${as_user[@]}" "$harness" run "$flow" "$work/run" "$fixtures" 1 >/dev/null 2>"$work/err"; then
            ok=0; echo "$flow: the next run after read-only at ${delay}s failed: $(cat "$work/err")" >&2
        fi
        if [ $ok -eq 1 ]; then consistent=$((consistent + 1)); else failed=1; fi
    done
    printf '%s\t%s\t%d\t%d\t%s | %s\n' "$flow" "$full" "$tries" "$consistent" "$message" "${messages[0]:-}"
done
exit $failed
