#!/usr/bin/env bash
# The screens in a real window on a virtual display (Xvfb): a continue and a skip played
# through the windows with pointer events, and a photograph of every window checked.
#
#   screens_window.sh TESTS_BINARY
#
# Fails when Xvfb is missing or the tests were skipped for want of a GL window. Set
# THRONGWAY_SCREENS_DIR to keep the photographs.
set -euo pipefail

tests="${1:?usage: screens_window.sh TESTS_BINARY}"
command -v xvfb-run >/dev/null || { echo "screens_window: xvfb-run is not installed (apt-get install xvfb)" >&2; exit 1; }
out=$(xvfb-run -a -s "-screen 0 1280x1024x24" env -u SDL_VIDEODRIVER "$tests" --gtest_filter='ScreensWindowTest.*' 2>&1) || {
    echo "$out"
    exit 1
}
echo "$out" | tail -n 3
if echo "$out" | grep -q "SKIPPED"; then echo "screens_window: skipped: no GL window on Xvfb" >&2; exit 1; fi
echo "screens_window: OK"
