#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web edition and tests it against the native build of the default preset: the
# compiled core against levyline-cli under node, then the page in headless Chromium.
#   tools/check-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."

tools/build-web.sh
cmake --build --preset default --target levyline-cli
node --test tests/web/core.test.mjs tests/web/page.test.mjs
