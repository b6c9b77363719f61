#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web edition and tests it against the native build of the default preset: the
# compiled core against levyline-cli under node, the NEC-2 engine against the native one and
# the known answers, then the page in headless Chromium. The tests run under the machine's
# node, then under Debian 12's own (tools/debian-node.sh) when the machine's is another one.
#   tools/check-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."

tests=(tests/web/core.test.mjs tests/web/engine.test.mjs tests/web/full-model.test.mjs
    tests/web/tuner.test.mjs tests/web/full-map.test.mjs tests/web/measured.test.mjs
    tests/web/page.test.mjs tests/web/hints.test.mjs)

tools/build-web.sh
cmake --build --preset default --target levyline-cli levyline-nec2c
node --test "${tests[@]}"

debian_node=$(tools/debian-node.sh)
if [ "$(node --version)" != "$("$debian_node" --version)" ]; then
    echo "Les tests de la page avec le node de Debian 12 ($("$debian_node" --version))"
    "$debian_node" --test "${tests[@]}"
fi
