#!/usr/bin/env bash
# Install the Debian packages that building and testing the tools need, where the machine lacks them.
# Without arguments: what the build and the tests need. With arguments: those packages (a name ending in
# :i386 adds the i386 architecture first). Uses sudo when not run as root.
set -euo pipefail

if [ $# -gt 0 ]; then
    packages=("$@")
else
    packages=(
        build-essential cmake pkg-config python3 git    # compiler and build
        libgtest-dev                                     # unit tests
        sdcc pasmo z80asm                                # gfxcut's C and assembler outputs, compiled and assembled
        libz80ex-dev                                     # the Z80 decompressors run on an emulated Z80
        libsdl2-dev libstb-dev libx11-dev                # mapedit: window, picture decoding, X11 test helper
        libpng-dev                                       # every PNG we write (previews, canvases, map pictures)
        xvfb xdotool x11-apps x11-utils imagemagick      # the real-window test: display, keys, screenshots, hints
        tiled                                            # mapexport's and mapimport's Tiled maps: tmxrasterizer, --export-map
    )
fi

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
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
fi
# Another apt may be running (updates, a parallel build): wait for its lock rather than fail.
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
