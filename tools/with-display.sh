#!/usr/bin/env bash
# Runs a command with an X display. Without one, starts Xvfb and a small window
# manager first (JUCE windows need a window manager to map under Xvfb).
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi

display=":$(( 90 + RANDOM % 100 ))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $wm_pid $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
export DISPLAY="$display"
openbox > /dev/null 2>&1 &
wm_pid=$!
sleep 0.5
"$@"
