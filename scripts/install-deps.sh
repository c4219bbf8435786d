#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
# Idempotent and quiet; safe to run as root on a fresh Debian 12 machine.
set -euo pipefail

packages=(
    g++ cmake ninja-build ccache mold pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libcurl4-openssl-dev libssl-dev libsqlite3-dev zlib1g-dev libminizip-dev
    libopencore-amrnb-dev nlohmann-json3-dev libasio-dev libsodium-dev libstb-dev
    libturbojpeg0-dev libpng-dev libgif-dev
    libfreetype-dev libcairo2-dev libfontconfig-dev libcpp-httplib-dev tzdata
    liblitehtml-dev libgumbo-dev
    libpango1.0-dev fonts-liberation2 fonts-wqy-microhei fonts-noto-color-emoji fonts-noto-core
    clang libclang-rt-14-dev clang-format
    python3-cairo python3-pil
    libsdl2-dev xvfb xdotool x11-apps libxtst-dev libxdamage-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
