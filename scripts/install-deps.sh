#!/usr/bin/env bash
# Install the Debian packages that building and testing the tools need, where the machine lacks them.
set -euo pipefail

packages=(
    build-essential cmake pkg-config python3 git    # compiler and build
    libgtest-dev                                     # unit tests
    libsdl2-dev libstb-dev libx11-dev                # mapedit: window, picture decoding, X11 test helper
    xvfb xdotool x11-apps imagemagick                # the real-window test: display, keys, screenshots
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
