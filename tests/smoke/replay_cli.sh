#!/usr/bin/env bash
# The executable records a headless round into its data folder and plays it back with --replay:
# the same round line and a zero exit. A damaged or cut file is refused in one line, non-zero.
# Usage: replay_cli.sh ARENA, or replay_cli.sh EMULATOR... ARENA for a cross build
set -uo pipefail
arena=("$@")
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
fail() {
  echo "replay command line: $*"
  exit 1
}

round="$("${arena[@]}" --headless --scene Game1 --autoplay --seed 5 --data-dir "$data" 2>/dev/null | grep '^round:')"
file="$data/replays/last-1.replay"
[ -s "$file" ] || fail "no $file after a round"

out="$("${arena[@]}" --headless --replay "$file" 2>"$data/err")" || fail "playback exited $?: $(cat "$data/err")"
[ "$(sed -n 1p <<<"$out")" = "$round" ] || fail "played \"$(sed -n 1p <<<"$out")\", recorded \"$round\""
grep -Eq '^hash: [0-9a-f]{16}$' <<<"$out" || fail "no event hash in: $out"

size=$(stat -c %s "$file")
head -c $((size / 2)) "$file" >"$data/cut.replay"
cp "$file" "$data/flipped.replay"
printf '\xff' | dd of="$data/flipped.replay" bs=1 seek=$((size / 3)) conv=notrunc status=none
for bad in "$data/cut.replay" "$data/flipped.replay" "$data/missing.replay"; do
  "${arena[@]}" --headless --replay "$bad" >"$data/out" 2>"$data/err" && fail "$bad was played"
  [ "$(wc -l <"$data/err")" -eq 1 ] || fail "$bad: not one line: $(cat "$data/err")"
  [ ! -s "$data/out" ] || fail "$bad: printed $(cat "$data/out")"
done
echo "replay command line: $round played back; damaged files refused"
