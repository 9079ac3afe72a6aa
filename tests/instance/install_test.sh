#!/usr/bin/env bash
# The program as an install leaves it: the build installed into a fresh prefix, then
#  - the desktop entry passes desktop-file-validate, the metainfo appstreamcli validate (alone and
#    with the installed tree), and the manual page formats without a warning where man finds it;
#  - the installed program answers --help and --version without a display, and takes a file or
#    folder of that name in the current folder as the path it is;
#  - started from the prefix (as root in CI, who may write to bin/), it keeps its settings in
#    $XDG_CONFIG_HOME/orvane and writes nothing beside itself.
#
#   install_test.sh BUILD_DIR VERSION
#
# Exits 77 (skipped) when a checking tool is missing, except under CI=true, where that fails.
set -euo pipefail

build=$1 version=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in desktop-file-validate appstreamcli groff man; do
    if ! command -v "$tool" >/dev/null; then
        [ "${CI:-}" = "true" ] && fail "$tool is missing: scripts/setup.sh installs it"
        echo "$tool is missing (scripts/setup.sh installs it): skipped"
        exit 77
    fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/orvane-install.XXXXXX")
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

echo "== installed files"
for file in bin/orvane share/orvane/help/help.html share/man/man1/orvane.1 \
            share/applications/org.orvane.Orvane.desktop \
            share/metainfo/org.orvane.Orvane.metainfo.xml \
            share/icons/hicolor/256x256/apps/orvane.png \
            share/icons/hicolor/scalable/apps/orvane.svg; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
done

echo "== desktop entry and metainfo"
desktop-file-validate "$prefix/share/applications/org.orvane.Orvane.desktop"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/org.orvane.Orvane.metainfo.xml"
appstreamcli validate-tree --no-net "$prefix"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/org.orvane.Orvane.metainfo.xml" ||
    fail "the metainfo lists no release $version: add one with its date"

echo "== manual page"
[ "$(MANPATH="$prefix/share/man" man -w orvane)" = "$prefix/share/man/man1/orvane.1" ] ||
    fail "man does not find the installed page"
warnings=$(groff -man -ww -z -Tutf8 "$prefix/share/man/man1/orvane.1" 2>&1)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
grep -q "^\.TH ORVANE 1 .*\"Orvane $version\"" "$prefix/share/man/man1/orvane.1" ||
    fail "the manual page names another version than $version"

# Every start below runs with folders of its own, so that it meets no other running copy and
# touches no real settings.
mkdir -p "$tmp/config" "$tmp/home" "$tmp/runtime" "$tmp/work"
chmod 700 "$tmp/runtime"
run_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$tmp/config"
         HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" ORVANE_SPLASH_SECONDS=0)
program=$prefix/bin/orvane

echo "== --help and --version"
cd "$tmp/work"
out=$("${run_env[@]}" "$program" --version) || fail "--version exited with $?"
[ "$out" = "Orvane $version" ] || fail "--version printed: $out"
out=$("${run_env[@]}" "$program" --help) || fail "--help exited with $?"
grep -q "^Usage: orvane \[PATH | -RESET\]" <<<"$out" || fail "--help printed: $out"
grep -qF "Settings: $tmp/config/orvane/settings.ini" <<<"$out" ||
    fail "--help names other settings: $out"

# A name that exists is a path: the start goes on to open its window, which it cannot do on a
# platform that does not exist, so it prints nothing and fails there. So does a switch spelled
# otherwise, and a switch with more text after it.
ulimit -c 0
for case in "file:--version" "folder:--help" "none:--Help" "none:--version now"; do
    kind=${case%%:*} name=${case#*:}
    cd "$tmp" && rm -rf work && mkdir work && cd work
    case $kind in
    file) : >"$tmp/work/$name" ;;
    folder) mkdir "$tmp/work/$name" ;;
    esac
    # shellcheck disable=SC2086 # "--version now" is two arguments, as a shell would split them
    if out=$("${run_env[@]}" QT_QPA_PLATFORM=none-such "$program" $name 2>/dev/null); then
        fail "$case: the start ended well without a window"
    fi
    [ -z "$out" ] || fail "$case: printed $out"
done
[ ! -e "$tmp/config/orvane/settings.ini" ] || fail "a start that printed nothing wrote settings"

echo "== settings of the installed program"
"${run_env[@]}" QT_QPA_PLATFORM=offscreen "$program" >"$tmp/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
    [ -f "$tmp/config/orvane/settings.ini" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $(cat "$tmp/program.log")"
    sleep 0.1
done
[ -f "$tmp/config/orvane/settings.ini" ] || fail "no settings in \$XDG_CONFIG_HOME/orvane"
grep -q "<METHOD>1</METHOD>" "$tmp/config/orvane/settings.ini" || fail "not the default settings"
kill "$pid" && wait "$pid" 2>/dev/null || true
pid=
[ "$(ls "$prefix/bin")" = "orvane" ] || fail "written beside the program: $(ls "$prefix/bin")"

echo "install test passed (as user $(id -un))"
