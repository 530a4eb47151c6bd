#!/bin/sh
# The executable refuses option values that make no sense: one line on stderr, a non-zero exit,
# and nothing run (no frame, no file written). Sensible values still run.
arena="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

refuse() {
    out=$("$arena" "$@" 2>"$scratch/err" </dev/null)
    rc=$?
    lines=$(wc -l <"$scratch/err")
    if [ "$rc" -eq 0 ] || [ "$lines" -ne 1 ] || [ -n "$out" ]; then
        echo "not refused as it should be ($rc, $lines lines, stdout '$out'): $*"
        cat "$scratch/err"
        failed=1
    fi
}

refuse --headless --seconds -1
refuse --headless --seconds 0
refuse --headless --seconds nan
refuse --headless --seconds inf
refuse --headless --seconds 1e400
refuse --headless --frames -5
refuse --headless --frames 0
refuse --headless --frames 2.5
refuse --headless --rounds 0
refuse --headless --rounds 99999999999999999999
refuse --headless --csv "$scratch/r.csv"
refuse --headless --plot "$scratch/r.svg"
refuse --headless --rounds 1 --csv "$scratch/missing/r.csv"
refuse --headless --rounds 1 --plot "$scratch"
refuse --headless --screenshot "$scratch/x.png"
refuse --screenshot "$scratch/missing/x.png" --frames 1
[ -e "$scratch/r.csv" ] && { echo "a file was written by a refused run"; failed=1; }

out=$("$arena" --headless --frames 3 2>/dev/null)
[ "$out" = "ran 3 frames of scene " ] || { echo "a sensible run did not run: '$out'"; failed=1; }
exit $failed
