#!/usr/bin/env bash
# Renders every screen of the game (each scene, and each scene with one of its popups open) in both
# markets at five window shapes (one upright) under a virtual display, then one contact sheet per
# market.
# Usage: scripts/screens.sh [OUT_DIR] [BUILD_DIR]   (defaults: screens, build)
# Writes OUT_DIR/<market>/<width>x<height>/<scene>-<popup>.png and OUT_DIR/sheet-<market>.png.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-screens}"
build="${2:-build}"
arena="$build/app/arena"

for tool in xvfb-run montage; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "screens: $tool is missing (scripts/setup.sh installs it)" >&2
    exit 1
  fi
done
[ -x "$arena" ] || { echo "screens: build $arena first (scripts/setup.sh)" >&2; exit 1; }

sizes=(1280x720 2340x1080 1024x768 1280x590 720x1280)
scenes=(Startup Menu Merge Game0 Game1 Showcase1 Showcase2 Showcase3 Showcase4)
arena_popups=(StartPopup KillPopup1 KillPopup2 Skills Pause CoinOffer End Win)

screens=()
for scene in "${scenes[@]}"; do
  screens+=("$scene:none")
  case "$scene" in
    Game*) for p in "${arena_popups[@]}"; do screens+=("$scene:$p"); done ;;
    Merge) screens+=("$scene:CoinOffer") ;;
    Menu) screens+=("$scene:GameCentre") ;;
  esac
done

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for market in cn en; do
  for size in "${sizes[@]}"; do
    dir="$out/$market/$size"
    mkdir -p "$dir"
    for screen in "${screens[@]}"; do
      scene="${screen%%:*}"
      popup="${screen##*:}"
      # The game centre exists in the domestic market only.
      if [ "$popup" = GameCentre ] && [ "$market" = en ]; then continue; fi
      shot="$dir/$scene-$popup.png"
      rm -rf "$data/store" && mkdir -p "$data/store"
      LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 ${size}x24" \
        "$arena" --scene "$scene" --popup "$popup" --market "$market" --frames 26 --seed 1 \
        --window-size "$size" \
        --data-dir "$data/store" --screenshot "$shot" >/dev/null 2>"$data/err" ||
        { cat "$data/err" >&2; echo "screens: $market $size $scene $popup failed" >&2; exit 1; }
    done
  done
  # One sheet per market: a row per screen, a column per window shape.
  tiles=()
  for screen in "${screens[@]}"; do
    scene="${screen%%:*}"
    popup="${screen##*:}"
    for size in "${sizes[@]}"; do
      f="$out/$market/$size/$scene-$popup.png"
      # Read each shot at tile size: the full-size shots together exceed ImageMagick's memory limits.
      [ -f "$f" ] && tiles+=(-label "$scene $popup $size" "$f[480x270]")
    done
  done
  montage "${tiles[@]}" -tile 5x -geometry 480x270+6+6 -background '#202428' -fill white \
    -font DejaVu-Sans -pointsize 14 "$out/sheet-$market.png"
  echo "screens: $out/sheet-$market.png"
done
