#!/usr/bin/env bash
# Takes the README's pictures of the windows on an Xvfb display: the main window and the run
# window's four stages in the light theme and in Fusion with a dark palette, and the main window
# at twice the scale.
#
#   docs_shots.sh SHOTS_PROGRAM OUTDIR
#
# Look at every picture before committing it.
set -euo pipefail

program=$1 out=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/orvane-shots.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out" "$tmp/runtime" "$tmp/config"
chmod 700 "$tmp/runtime"
# A program folder of its own, so the settings it reads are the defaults.
cp "$program" "$tmp/shots"

export TMPDIR="$tmp" XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/config"
export QT_QPA_PLATFORM=xcb
# The files stand where a user keeps them, in a fresh folder for each picture set.
work="$tmp/home/alex/Documents"
shoot() {
    rm -rf "$work" && mkdir -p "$work"
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$tmp/shots" "$out" --work "$work" "$@"
}
shoot
shoot --dark --suffix -dark
QT_SCALE_FACTOR=2 shoot --main-only --suffix -scale2
