#!/usr/bin/env bash
# Runs a command with DISPLAY pointing at a private virtual X server (24-bit, 1280x1200),
# which is stopped again when the command ends. Xvfb picks a free display number itself.
# The command inherits the environment, sanitizer options included, and its exit status is kept.
# A server that ends before naming its display is started again, up to three times in all: on a
# loaded machine one has been seen not to start once. What it printed is shown if none starts.
# Its own variables have names no caller exports: the command inherits this shell's environment.
set -u
xvfb_tmp=$(mktemp -d)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null && wait $xvfb_pid 2>/dev/null; rm -rf "$xvfb_tmp"' EXIT
mkfifo "$xvfb_tmp/display"
for xvfb_attempt in 1 2 3; do
  Xvfb -displayfd 3 -screen 0 1280x1200x24 -noreset -nolisten tcp \
    3>"$xvfb_tmp/display" >"$xvfb_tmp/xvfb-$xvfb_attempt.log" 2>&1 &
  xvfb_pid=$!
  read -r -t 60 xvfb_display <"$xvfb_tmp/display" && break
  kill $xvfb_pid 2>/dev/null
  wait $xvfb_pid 2>/dev/null
  xvfb_pid= xvfb_display=
done
if [ -z "$xvfb_display" ]; then
  echo "with-xvfb: Xvfb did not start; it printed:" >&2
  cat "$xvfb_tmp"/xvfb-*.log >&2
  exit 1
fi
DISPLAY=":${xvfb_display}" "$@"
