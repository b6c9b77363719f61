#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web edition: the core's folders compiled to WebAssembly by Debian's emscripten,
# the page bundled by esbuild, then build/web/site/ (static files for any web host) and
# build/web/levyline.html (the whole page in one file, which opens from disk).
#   tools/build-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."

out=build/web
# emscripten's JavaScript optimiser needs Debian's acorn, whichever node the machine runs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

if [ ! -x web/node_modules/.bin/esbuild ]; then
    echo "web/node_modules manque : lancez d'abord tools/setup-debian.sh" >&2
    exit 1
fi

mkdir -p "$out"
# No test emulator: the module's tests run under node by themselves (tests/web).
emcmake cmake -S web -B "$out/core" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR= > "$out/configure.log" 2>&1 ||
    { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$out/core" -j"${LEVYLINE_JOBS:-6}"
node web/build-page.mjs "$out/core" "$out"
