#!/bin/sh
# Runs a test program on an X display: $DISPLAY when there is one, else a virtual display
# from xvfb-run. Without either the program runs as it is and skips its window tests.
if [ -n "$DISPLAY" ] || ! command -v xvfb-run >/dev/null 2>&1; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
