#!/usr/bin/env bash
# Runs a command with DISPLAY pointing at a private virtual X server (24-bit, 1280x1200),
# which is stopped again when the command ends. Xvfb picks a free display number itself.
# The command inherits the environment, sanitizer options included, and its exit status is kept.
# A server that ends before naming its display is started again, up to three times in all: on a
# loaded machine one has been seen not to start once. What it printed is shown if none starts.
set -u
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null && wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
mkfifo "$work/display"
for attempt in 1 2 3; do
  Xvfb -displayfd 3 -screen 0 1280x1200x24 -noreset -nolisten tcp \
    3>"$work/display" >"$work/xvfb-$attempt.log" 2>&1 &
  xvfb=$!
  read -r -t 60 display <"$work/display" && break
  kill $xvfb 2>/dev/null
  wait $xvfb 2>/dev/null
  xvfb= display=
done
if [ -z "$display" ]; then
  echo "with-xvfb: Xvfb did not start; it printed:" >&2
  cat "$work"/xvfb-*.log >&2
  exit 1
fi
DISPLAY=":${display}" "$@"
