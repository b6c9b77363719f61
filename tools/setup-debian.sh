#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, from Debian's archive, whichever of the packages the project needs are missing.
set -euo pipefail

packages=(
    # build and tests
    g++ cmake ninja-build clang-format libgtest-dev libbenchmark-dev libcli11-dev
    nlohmann-json3-dev
    # the windows, their charts, SVG export, Qt's French texts, the fonts, and a display
    # for the window tests and screenshots
    qt6-base-dev libqcustomplot-dev qt6-svg-dev qt6-translations-l10n fonts-liberation
    xvfb xauth x11-utils time
    # fuzzing
    clang libclang-rt-14-dev
    # packaging and its checks
    dpkg-dev file desktop-file-utils appstream lintian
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

echo "Installation de : ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}"
