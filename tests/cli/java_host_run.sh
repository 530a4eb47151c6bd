#!/bin/sh
# The executable plays with the Java host: the virtual machine starts in the process, the host
# class answers the ad manager, and the run ends with exit 0. In a sanitizer build this also holds
# the leak check at exit to a clean result (it runs with the sanitizer options CTest was given).
arena="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$arena" --headless --host java --scene Game0 --popup none --frames 240 --verbose \
    >"$scratch/out" 2>"$scratch/err" </dev/null
rc=$?
failed=0
if [ "$rc" -ne 0 ]; then
    echo "the run with the Java host ended with $rc"
    failed=1
fi
for line in "Java virtual machine started" "JavaHost: getGGtype" "JavaHost: showBanner"; do
    if ! grep -q "$line" "$scratch/err"; then
        echo "no \"$line\" in the log: the Java host did not answer"
        failed=1
    fi
done
if grep -q "using the built-in host\|LeakSanitizer\|ERROR: AddressSanitizer" "$scratch/err"; then
    echo "the run fell back or the sanitizers complained"
    failed=1
fi
[ "$failed" -eq 0 ] || tail -40 "$scratch/err"
exit "$failed"
