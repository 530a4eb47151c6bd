#!/usr/bin/env bash
# A round recorded on a landscape screen, played back in an upright window: the whole round shows,
# at its own shape across the window's width, with black bars above and below it.
# Usage: window_replay.sh ARENA SCREENSHOT_CHECK OUT_DIR
set -euo pipefail
arena="$1"
check="$2"
out_dir="$3"

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "window replay: xvfb-run is not installed; skipped"
  exit 77
fi

shot="$out_dir/window_replay.png"
rm -f "$shot"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# As in window_smoke.sh: the system's GL libraries keep allocations until exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A headless round plays on the 1280 x 720 reference screen.
"$arena" --headless --scene Game0 --autoplay --seconds 4 --seed 2 --data-dir "$data" >/dev/null
file="$data/replays/last-1.replay"
[ -s "$file" ] || { echo "window replay: no $file after a round"; exit 1; }

LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 720x1280x24" \
  "$arena" --replay "$file" --frames 60 --window-size 720x1280 --screenshot "$shot" >/dev/null ||
  { echo "window replay: the replay failed"; exit 1; }

# 1280 x 720 fitted across 720 pixels is 405 high: rows 437 to 842 of 1280 (0.34 to 0.66).
exec "$check" "$shot" \
  "bar above:0.0,0.0,1.0,0.33:0,0,0:0:1.0" \
  "bar below:0.0,0.67,1.0,1.0:0,0,0:0:1.0" \
  "round's ground:0.05,0.40,0.95,0.60:112,182,81:30:0.5"
