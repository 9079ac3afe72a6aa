#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; installs only what is missing.
# Run as root or with sudo available.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config
          qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xauth x11-utils imagemagick
          desktop-file-utils appstream groff-base man-db)
if [ "${ORVANE_SETUP_EXTRA:-}" != "" ]; then
    read -r -a extra <<<"$ORVANE_SETUP_EXTRA"
    packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
