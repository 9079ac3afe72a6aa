#!/usr/bin/env bash
# Runs the end-to-end driver under Xvfb in a program folder of its own.
#
#   run_e2e.sh DRIVER PROGRAM HELPDIR [SHOTS]
#
# The driver and a copy of the program (for the second start) stand in a fresh temporary
# folder with the help, so the settings file, the instance lock and socket, and the trees it
# shreds all live there and go with it. SHOTS, when given, receives the screenshots.
set -euo pipefail

driver=$1 program=$2 help=$3 shots=${4:-}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/orvane-e2e.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/program" "$tmp/work" "$tmp/runtime" "$tmp/config"
chmod 700 "$tmp/runtime"
cp "$driver" "$tmp/program/"
cp "$program" "$tmp/program/orvane"
cp -r "$help" "$tmp/program/help"
args=("$tmp/work")
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    args+=("$(cd "$shots" && pwd)")
fi

# Started as root, the driver makes a file of root's in the tree and goes on as "nobody" (a
# user who may not write it): that user gets the folder, and the display takes clients without
# the X cookie that only root may read.
server_args="-screen 0 1024x768x24 -nolisten tcp"
if [ "$(id -u)" = 0 ]; then
    chown -R 65534:65534 "$tmp"
    [ -n "$shots" ] && chown 65534:65534 "$shots"
    server_args="$server_args -ac"
fi

export TMPDIR="$tmp" XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/config"
export QT_QPA_PLATFORM=xcb ORVANE_SPLASH_SECONDS=0.5
xvfb-run -a -s "$server_args" "$tmp/program/$(basename "$driver")" "${args[@]}"
