#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web edition and tests it against the native build of the default preset: the
# compiled core against levyline-cli under node, the NEC-2 engine against the native one and
# the known answers, then the page in headless Chromium.
#   tools/check-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."

tools/build-web.sh
cmake --build --preset default --target levyline-cli levyline-nec2c
node --test tests/web/core.test.mjs tests/web/engine.test.mjs tests/web/full-model.test.mjs tests/web/tuner.test.mjs tests/web/full-map.test.mjs \
    tests/web/measured.test.mjs tests/web/page.test.mjs tests/web/hints.test.mjs
