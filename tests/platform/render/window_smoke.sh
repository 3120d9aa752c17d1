#!/usr/bin/env bash
# The game in a real window on a virtual display (Xvfb): the renderer's smoke scene, and,
# given the program and a level's colours, the game's own screenshot of level 1 as well.
#
#   window_smoke.sh TESTS_BINARY [GAME_BINARY SKY CROWD GROUND]
#
# TESTS_BINARY is throngway-tests; GAME_BINARY is throngway, run as
# `throngway --autoplay --frames 180 --screenshot FILE`; SKY, CROWD and GROUND are the level's
# colours as #RRGGBB. Fails when Xvfb is missing, the window cannot open, or a check fails.
set -euo pipefail

tests="${1:?usage: window_smoke.sh TESTS_BINARY [GAME_BINARY SKY CROWD GROUND]}"
command -v xvfb-run >/dev/null || { echo "window_smoke: xvfb-run is not installed (apt-get install xvfb)" >&2; exit 1; }
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")

# Under Xvfb the tests use the display (x11), not SDL's offscreen driver; a skip is a failure here.
out=$("${xvfb[@]}" env -u SDL_VIDEODRIVER "$tests" --gtest_filter='RenderSmokeTest.*:GlDrawTest.*:GlCanvasTest.*:GlAdvertTest.*:*GlTextTest.*' 2>&1) || { echo "$out"; exit 1; }
echo "$out" | tail -n 3
if echo "$out" | grep -q "SKIPPED"; then echo "window_smoke: the window tests were skipped: no GL window on Xvfb" >&2; exit 1; fi

if [[ $# -ge 5 ]]; then
    game="$2"
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    shot="$work/level1.png"
    # A fresh data folder, so the stored level is level 1.
    "${xvfb[@]}" env -u SDL_VIDEODRIVER "$game" --autoplay --frames 180 --seed 1 --data-dir "$work/data" --screenshot "$shot"
    THRONGWAY_CHECK_PNG="$shot" THRONGWAY_CHECK_SKY="$3" THRONGWAY_CHECK_CROWD="$4" THRONGWAY_CHECK_GROUND="$5" \
        "$tests" --gtest_filter='ScreenshotFileCheck.*'
fi
echo "window_smoke: OK"
