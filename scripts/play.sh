#!/usr/bin/env bash
# Sets up, builds and plays. Without a display it plays a headless round and prints its result.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
exec build/app/arena "$@"
