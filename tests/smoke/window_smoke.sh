#!/usr/bin/env bash
# Plays the Showcase scene in a window on a virtual display for a few seconds, takes a screenshot
# and checks that it shows the sky, the ground and the HUD.
# Usage: window_smoke.sh ARENA SCREENSHOT_CHECK OUT_DIR
set -euo pipefail
arena="$1"
check="$2"
out_dir="$3"

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "window smoke: xvfb-run is not installed; skipped"
  exit 77
fi

shot="$out_dir/window_smoke.png"
rm -f "$shot"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# Mesa's software rasteriser, and the mixer on its null device so the sound path runs too.
# Under the sanitizer build, leak checks stay off for this process: the system's GL and D-Bus
# libraries that SDL loads keep allocations until exit, which LeakSanitizer reports (with stacks
# it cannot unwind). The engine's own leaks are checked by the unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
log="$(LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 1280x720x24" \
  "$arena" --scene Showcase --seconds 3 --screenshot "$shot" --data-dir "$data" 2>&1)" || {
  echo "$log"
  echo "window smoke: the game failed"
  exit 1
}
echo "$log"
if ! grep -q "in a window" <<<"$log"; then
  echo "window smoke: the game did not run in a window"
  exit 1
fi
# The mixer library is opened at run time, after the first frame: on the null device it must open.
if grep -q "runs silently" "$data/device.log"; then
  grep "audio" "$data/device.log"
  echo "window smoke: the sound did not start on the null audio device"
  exit 1
fi

# Regions as fractions of the picture: left, top, right, bottom; the colour; the tolerance per
# channel; the share of the region's pixels that must match.
regions=(
  "sky:0.66,0.01,0.88,0.07:115,179,242:12:0.9"
  "ground:0.40,0.90,0.60,0.98:96,166,76:28:0.6"
  "meter fill:0.032,0.105,0.16,0.125:77,217,89:12:0.9"
  "play button:0.835,0.78,0.85,0.83:51,140,242:12:0.9")
"$check" "$shot" "${regions[@]}"

# The very first frame is already whole: the parts of it made while the window opens (the texts,
# the meshes) and those made when first drawn are all in it, the title's yellow glyphs and their
# black outline too.
first="$out_dir/window_smoke_first.png"
rm -f "$first"
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  "$arena" --scene Showcase --frames 1 --screenshot "$first" --data-dir "$data" >/dev/null 2>&1 || {
  echo "window smoke: the one-frame run failed"
  exit 1
}
exec "$check" "$first" "${regions[@]}" \
  "title glyphs:0.38,0.16,0.62,0.24:255,242,153:24:0.08" \
  "title outline:0.38,0.16,0.62,0.24:0,0,0:24:0.08"
