# A desktop of its own for a test of the real program: Xvfb with openbox, a scratch home, and the
# helpers both window-manager tests use. Sourced by tests/*_xvfb_test.sh / tests/xvfb_test.sh:
#   xvfb_require TOOL...          exit 77 (skipped) where one is missing
#   xvfb_start WIDTHxHEIGHT       the X server, a private home and runtime folder, openbox
# It sets `scratch` (removed on exit) and `pids` (killed on exit, newest first); a test may set
# `program` to the pid of the program under test, killed first.

xvfb_require() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "skipped: $tool is not installed (packages xvfb, openbox, xdotool, x11-utils, poppler-utils)"
            exit 77
        fi
    done
}

scratch=$(mktemp -d)
pids=()
program=
xvfb_cleanup() {
    [[ -n $program ]] && kill "$program" 2>/dev/null || true
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap xvfb_cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [[ -s $scratch/program.log ]] && sed 's/^/program: /' "$scratch/program.log" >&2
    exit 1
}
ok() { echo "ok: $*"; }

# Polls COMMAND every 0.05 s for up to SECONDS; true as soon as it succeeds.
wait_for() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@" 2>/dev/null; do
        ((SECONDS < end)) || return 1
        sleep 0.05
    done
}

xvfb_start() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
    pids+=($!)
    wait_for 10 test -s "$scratch/display" || fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
    export DISPLAY=:$(head -1 "$scratch/display")
    server_up() { xprop -root _NET_SUPPORTED >/dev/null; }
    wait_for 10 server_up || fail "the X server $DISPLAY does not answer: $(cat "$scratch/xvfb.log")"
    mkdir -m 700 "$scratch/runtime" "$scratch/home"
    export XDG_RUNTIME_DIR=$scratch/runtime HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config
    export XDG_STATE_HOME=$scratch/home/.local/state
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR
    # openbox now and then fails to take a fresh server at the first try.
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
    local attempt
    for attempt in 1 2 3; do
        openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
        pids+=($!)
        wait_for 10 wm_running && return 0
        ((attempt < 3)) || fail "openbox did not start: $(cat "$scratch/openbox.log")"
    done
}
