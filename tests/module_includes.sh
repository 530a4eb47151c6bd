#!/usr/bin/env bash
# Keeps the modules one-way. A file may include headers of its own module and of the modules
# below it, never above:
#   platform < game/common < game/services < game/arena < game/menus < scenes < app
# and besides: platform/core knows no host and no engine assembly, and only platform/render
# includes GL headers. Tests, benchmarks and fuzz targets may include anything.
# Usage: module_includes.sh [source-root]     prints every wrong include; exit 1 when there is one
#        module_includes.sh --self-test       checks that a planted wrong include is caught
set -uo pipefail

rank_of() {
  case "$1" in
    platform/*) echo 0 ;;
    game/common/*) echo 1 ;;
    game/services/*) echo 2 ;;
    game/arena/*) echo 3 ;;
    game/menus/*) echo 4 ;;
    scenes/*) echo 5 ;;
    app/*) echo 6 ;;
    *) echo "" ;;
  esac
}

check() {
  local root="$1" bad=0 file included from to
  while IFS= read -r file; do
    from=$(rank_of "$file")
    [ -n "$from" ] || continue
    while IFS= read -r included; do
      to=$(rank_of "$included")
      if [ -n "$to" ] && [ "$to" -gt "$from" ]; then
        echo "$file: includes $included, a module above its own"
        bad=1
      fi
      case "$file:$included" in
        platform/core/*:platform/host/* | platform/core/*:platform/engine/*)
          echo "$file: includes $included; platform/core knows no host"
          bad=1 ;;
      esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$root/$file")
    case "$file" in
      platform/render/*) ;;
      *) if grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(epoxy/|GL/|GLES[0-9]*/)' "$root/$file"; then
           echo "$file: includes GL headers; only platform/render draws"
           bad=1
         fi ;;
    esac
  done < <(cd "$root" && find platform game scenes app -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
  return $bad
}

if [ "${1:-}" = "--self-test" ]; then
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/platform/core" "$tmp/platform/host" "$tmp/game/common" "$tmp/game/arena/round" \
           "$tmp/game/menus" "$tmp/scenes"
  echo '#include "platform/core/world.h"' > "$tmp/game/common/gold.h"
  echo '#include "game/common/gold.h"' > "$tmp/game/arena/round/game_manager.h"
  echo '#include "game/arena/round/game_manager.h"' > "$tmp/game/menus/on_cell.cpp"
  check "$tmp" >/dev/null || { echo "self-test: a clean tree was refused"; exit 1; }
  for planted in "game/common/gold.h:game/menus/on_cell.h" "platform/core/world.h:scenes/menu_scene.h" \
                 "platform/core/world.h:platform/host/desktop_host.h" "game/arena/round/x.cpp:<epoxy/gl.h>"; do
    file="${planted%%:*}" header="${planted#*:}"
    cp -r "$tmp" "$tmp.case" && trap 'rm -rf "$tmp" "$tmp.case"' EXIT
    case "$header" in
      "<"*) echo "#include $header" >> "$tmp.case/$file" ;;
      *) echo "#include \"$header\"" >> "$tmp.case/$file" ;;
    esac
    if check "$tmp.case" >/dev/null; then echo "self-test: $file including $header was not caught"; exit 1; fi
    rm -rf "$tmp.case"
  done
  echo "self-test: every planted include was caught"
  exit 0
fi

check "${1:-$(cd "$(dirname "$0")/.." && pwd)}" && echo "module includes: one-way"
