#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, from Debian's archive, whichever of the packages the project needs are missing,
# then the web edition's JavaScript dependencies as web/package-lock.json pins them, then the
# NEC-2 engine's patched source tree (tools/fetch-nec2c.sh), each kept in a cache.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    # build and tests
    g++ cmake ninja-build clang-format libgtest-dev libbenchmark-dev libcli11-dev
    nlohmann-json3-dev
    # the windows, their charts, SVG export, Qt's French texts, the fonts, and a display
    # for the window tests and screenshots
    qt6-base-dev libqcustomplot-dev qt6-svg-dev qt6-translations-l10n fonts-liberation
    xvfb xauth x11-utils time
    # the engine's source: Debian's nec2c source package, unpacked and patched
    dpkg-dev patch debian-archive-keyring
    # Debian's own nec2c: the engine some tests reach through PATH and their wrappers, and
    # the uncorrected engine the known-answers test shows failing
    nec2c
    # fuzzing
    clang libclang-rt-14-dev
    # packaging and its checks
    file desktop-file-utils appstream lintian
    # a French locale made by the build, for the number conversions' test
    locales
    # the web edition: the WebAssembly compiler, node for the bundler and the tests, and the
    # browser the page is tested in
    emscripten nodejs chromium
    # the one-file page's modules, packed tighter than zlib does
    zopfli
    # the builtins that Debian's node loads from /usr/share/nodejs, for the web tests under
    # Debian 12's own node where the machine carries another (tools/debian-node.sh)
    node-acorn node-cjs-module-lexer node-undici
)
# Debian's npm conflicts with a nodejs from elsewhere, which brings an npm of its own.
if ! command -v npm >/dev/null 2>&1; then
    packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installation de : ${missing[*]}"
    as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        as_root=(sudo)
    fi
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
fi

# From npm's cache when it holds them; again only when the lockfile changed. Nothing is
# fetched later: the build and the tests use web/node_modules only.
stamp=web/node_modules/.levyline-package-lock.json
if ! cmp -s web/package-lock.json "$stamp"; then
    npm ci --prefix web --prefer-offline --no-audit --no-fund
    cp web/package-lock.json "$stamp"
fi

# Made once per version and set of patches, in ~/.cache/levyline; the build reads it there.
tools/fetch-nec2c.sh
