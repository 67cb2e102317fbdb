#!/usr/bin/env bash
# Kill -9 campaign over the write flows: for each flow, a fresh copy of a prepared campaign folder, the flow
# started and killed with SIGKILL after a seeded random delay (within the time an uninterrupted run takes), then
# the folder checked (engine integrity, kept groups, whole-or-absent documents and report files, counters), the
# flow run again (it must succeed) and the folder checked once more.
#   scripts/crash-campaign.sh BUILD_DIR [KILLS_PER_FLOW] [SEED] [FLOW ...]
# When the build has kalvoctl, its "check" must pass after each kill too. Nightly size: 100 kills per flow; CI: a
# few. Prints one line per flow: kills tried, killed while running,
# consistent afterwards. Exit code 0 only when every kill left a consistent folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
kills=${2:-100}
seed=${3:-20261213}
shift $(( $# > 3 ? 3 : $# ))
harness="$build/tests/kalvo_crashflow"
# The program's own integrity check, when the build has it: it logs in as the campaign folder's administrator.
kalvoctl="$build/bin/kalvoctl"
export KALVO_PASSWORD="Kampany-Jelszo-2025"
program_check() {
    [ -x "$kalvoctl" ] || return 0
    "$kalvoctl" --ini "$1/Kalvo.ini" --user Admin check >"$work/program-findings" 2>&1
}
fixtures="$(pwd)/tests/data"
repeat=${CRASH_REPEAT:-8}
work=$(mktemp -d "${TMPDIR:-/tmp}/kalvo-crash.XXXXXX")
trap 'rm -rf "$work"' EXIT

flows=("$@")
if [ ${#flows[@]} -eq 0 ]; then
    mapfile -t flows < <("$harness" flows)
fi

"$harness" prepare "$work/base" "$fixtures" >/dev/null
"$harness" check "$work/base" >/dev/null || { echo "the prepared folder is not consistent" >&2; "$harness" check "$work/base" >&2; exit 1; }
program_check "$work/base" || { echo "kalvoctl check refuses the prepared folder:" >&2; cat "$work/program-findings" >&2; exit 1; }

now_ms() { date +%s%3N; }
failed=0
printf 'flow\tkills\tkilled_running\tconsistent\n'
for flow in "${flows[@]}"; do
    # How long an uninterrupted run takes: the kills fall within it.
    rm -rf "$work/run"; cp -a "$work/base" "$work/run"
    start=$(now_ms)
    if ! "$harness" run "$flow" "$work/run" "$fixtures" "$repeat" >/dev/null 2>"$work/err"; then
        echo "$flow: the uninterrupted run failed: $(cat "$work/err")" >&2
        failed=1
        continue
    fi
    duration=$(( $(now_ms) - start + 20 ))
    if ! "$harness" check "$work/run" >"$work/findings"; then
        echo "$flow: inconsistent after an uninterrupted run:" >&2; cat "$work/findings" >&2
        failed=1
        continue
    fi
    # The delays of this flow, from the seed and the flow's name: the same seed kills at the same moments.
    flow_seed=$(( seed + $(printf '%s' "$flow" | cksum | cut -d' ' -f1) % 100000 ))
    mapfile -t delays < <(awk -v s="$flow_seed" -v n="$kills" -v d="$duration" \
        'BEGIN { srand(s); for (i = 0; i < n; i++) printf "%.3f\n", rand() * d / 1000 }')
    running=0
    consistent=0
    for delay in "${delays[@]}"; do
        rm -rf "$work/run"; cp -a "$work/base" "$work/run"
        printf '[Application]\nData=%s/Data\n' "$work/run" >"$work/run/Kalvo.ini"
        "$harness" run "$flow" "$work/run" "$fixtures" "$repeat" >/dev/null 2>&1 &
        pid=$!
        sleep "$delay"
        if kill -9 "$pid" 2>/dev/null; then running=$((running + 1)); fi
        wait "$pid" 2>/dev/null || true
        ok=1
        if ! "$harness" check "$work/run" >"$work/findings"; then
            ok=0; echo "$flow: after a kill at ${delay}s:" >&2; cat "$work/findings" >&2
            [ -n "${CRASH_KEEP:-}" ] && mkdir -p "$CRASH_KEEP" && cp -a "$work/run" "$CRASH_KEEP/$flow-$delay-killed"
        elif ! program_check "$work/run"; then
            ok=0; echo "$flow: kalvoctl check after a kill at ${delay}s:" >&2; cat "$work/program-findings" >&2
        elif ! "$harness" run "$flow" "$work/run" "$fixtures" 1 >/dev/null 2>"$work/err"; then
            ok=0; echo "$flow: the next run after a kill at ${delay}s failed: $(cat "$work/err")" >&2
        elif ! "$harness" check "$work/run" >"$work/findings"; then
            ok=0; echo "$flow: after the next run (kill at ${delay}s):" >&2; cat "$work/findings" >&2
        fi
        if [ $ok -eq 1 ]; then
            consistent=$((consistent + 1))
        else
            failed=1
            # CRASH_KEEP=FOLDER keeps the folder of every failed kill for a look.
            [ -n "${CRASH_KEEP:-}" ] && mkdir -p "$CRASH_KEEP" && cp -a "$work/run" "$CRASH_KEEP/$flow-$delay"
        fi
    done
    printf '%s\t%d\t%d\t%d\n' "$flow" "$kills" "$running" "$consistent"
done
exit $failed
