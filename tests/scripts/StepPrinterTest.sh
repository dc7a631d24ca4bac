#!/usr/bin/env bash
# The step printer of ./run and ./test: a failing step shows the tail of its output and where the whole log
# is, and its exit status ends the script; a step that succeeds stays quiet.
#   StepPrinterTest.sh <scripts/steps.sh>
set -uo pipefail
steps=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# A stub step: 40 numbered lines on stdout, one on stderr, then the given exit status.
cat >"$scratch/stub" <<'STUB'
#!/usr/bin/env bash
for i in $(seq 1 40); do echo "stub line $i"; done
echo "stub complaint on stderr" >&2
exit "$1"
STUB
chmod +x "$scratch/stub"

# Runs the stub as one step of a script that would go on after it; sets `output` and `status`.
run_step() {
    local stub_status=$1
    shift
    output=$(env "$@" STEP_LOG_DIR="$scratch/logs" bash -c \
        'set -euo pipefail; source "$0"; step stub "Running the stub" "$1" "$2"; echo "after the step"' \
        "$steps" "$scratch/stub" "$stub_status" 2>&1)
    status=$?
}

expect() {
    local case=$1 what=$2
    shift 2
    if ! "$@"; then
        echo "FAILED ($case): $what"
        echo "$output" | sed 's/^/    | /'
        failures=$((failures + 1))
    fi
}
has() { grep -qxF -- "$1" <<<"$output"; }
has_part() { grep -qF -- "$1" <<<"$output"; }

for progress in "" build_progress ctest_progress; do
    case="failing step${progress:+ shown through $progress}"
    run_step 7 CI= STEP_PROGRESS="$progress"
    expect "$case" "the stub's exit status 7 ends the script" test "$status" -eq 7
    expect "$case" "no line after the failed step" eval '! has "after the step"'
    expect "$case" "the step's line" has "==> Running the stub"
    expect "$case" "the last line of stdout in the tail" has "    stub line 40"
    expect "$case" "stderr in the tail" has "    stub complaint on stderr"
    expect "$case" "only the tail, not the first lines" eval '! has "    stub line 3"'
    expect "$case" "the command for the whole log" has_part "cat $scratch/logs/stub.log"
    expect "$case" "the whole output in the log" grep -qxF "stub line 1" "$scratch/logs/stub.log"
done

run_step 7 CI=true
expect "CI" "the exit status" test "$status" -eq 7
expect "CI" "the whole output as it comes" has "stub line 1"

run_step 0 CI=
expect "succeeding step" "exit status 0 and the script goes on" test "$status" -eq 0
expect "succeeding step" "the script goes on" has "after the step"
expect "succeeding step" "none of the step's output" eval '! has_part "stub line"'

[ "$failures" -eq 0 ] && echo "step printer: every check passed"
exit $((failures > 0))
