# The step printer of ./run, ./test and scripts/ensure-packages; source it, then call `step` once per step.
#
#   step NAME TITLE COMMAND...
#
# prints "==> TITLE" as the step starts and keeps the command's whole output in build/logs/NAME.log. When the
# command fails it prints the last lines of that output and how to read the whole log, then exits with the
# command's status. Under CI=true the output also goes to the terminal as it comes. A function named in
# STEP_PROGRESS (see build_progress) is shown the output instead, to print a compact progress.

STEP_LOG_DIR=${STEP_LOG_DIR:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/logs"}
STEP_TAIL_LINES=${STEP_TAIL_LINES:-25}

step() {
    local name=$1 title=$2
    shift 2
    local log="$STEP_LOG_DIR/$name.log"
    mkdir -p "$STEP_LOG_DIR"
    echo "==> $title"
    # The caller's options come back on return; here a failing command must not end the script unreported.
    local -
    set +e
    if [ "${CI:-}" = true ]; then
        "$@" </dev/null 2>&1 | tee "$log"
    elif [ -n "${STEP_PROGRESS:-}" ]; then
        "$@" </dev/null 2>&1 | tee "$log" | "$STEP_PROGRESS"
    else
        "$@" </dev/null >"$log" 2>&1
    fi
    local status=${PIPESTATUS[0]}
    if [ "$status" -ne 0 ]; then
        {
            echo "!!! $title failed (exit status $status); the last lines of its output:"
            tail -n "$STEP_TAIL_LINES" "$log" | sed 's/^/    /'
            echo "!!! The whole output: cat $log"
        } >&2
        exit "$status"
    fi
}

# Progress of `cmake --build` (Makefiles) from its percent lines: one line rewritten in place on a terminal,
# a line at every tenth percent otherwise; at the end "done", or "up to date" when nothing had to be built.
build_progress() {
    local line percent shown=-10 built=false completed=false
    local terminal=false
    [ -t 1 ] && terminal=true
    while IFS= read -r line; do
        [[ "$line" == "[100%] Built target "* ]] && completed=true
        [[ "$line" =~ ^\[\ *([0-9]+)%\]\ (Building|Linking)\ .*[\ /]([^\ /]+)$ ]] || continue
        built=true
        percent=${BASH_REMATCH[1]}
        if $terminal; then
            printf '\r\033[K    %3d%%  %s %.60s' "$percent" "${BASH_REMATCH[2]}" "${BASH_REMATCH[3]%.o}"
        elif ((percent >= shown + 10)); then
            shown=$((percent / 10 * 10))
            echo "    $percent%"
        fi
    done
    if $terminal && $built; then printf '\r\033[K'; fi
    # A build that stopped short says nothing here: the step reports its failure.
    if ! $completed; then return 0; fi
    if $built; then echo "    done"; else echo "    up to date"; fi
}

# Progress of `ctest`: the running count (rewritten in place on a terminal, at every tenth otherwise) and every
# test that did not pass; the summary is left to the caller.
ctest_progress() {
    local line finished total shown=0
    local terminal=false
    [ -t 1 ] && terminal=true
    while IFS= read -r line; do
        [[ "$line" =~ ^\ *([0-9]+)/([0-9]+)\ Test\ +#[0-9]+:\ ([^ ]+) ]] || continue
        finished=${BASH_REMATCH[1]}
        total=${BASH_REMATCH[2]}
        if [[ "$line" != *" Passed "* ]]; then
            $terminal && printf '\r\033[K'
            echo "    $line"
        fi
        if $terminal; then
            printf '\r\033[K    %s/%s  %.60s' "$finished" "$total" "${BASH_REMATCH[3]}"
        elif ((finished * 10 >= (shown + 1) * total)); then
            shown=$((finished * 10 / total))
            echo "    $finished/$total"
        fi
    done
    $terminal && printf '\r\033[K'
    return 0
}
