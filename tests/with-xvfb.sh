#!/usr/bin/env bash
# Runs a command with DISPLAY pointing at a private virtual X server (24-bit, 1280x1200),
# which is stopped again when the command ends. Xvfb picks a free display number itself.
# The command inherits the environment, sanitizer options included, and its exit status is kept.
set -u
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1200x24 -noreset -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 20 display <"$fifo" || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
DISPLAY=":${display}" "$@"
