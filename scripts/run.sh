#!/usr/bin/env bash
# Sets up what is missing, builds the program and starts it. Arguments go to the program as they
# are (one path, or -RESET); relative paths are taken from the folder this script is called from.
# On a machine without a display: xvfb-run -a ./scripts/run.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/setup.sh"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" --target orvane -j "$(nproc)"

exec "$root/build/orvane" "$@"
