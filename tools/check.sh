#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then builds and runs every test: the optimised build, the web
# edition against it (under node and in Chromium), the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Debian package, and every fuzzer.
#   tools/check.sh [fuzz seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup-debian.sh
cmake --workflow --preset default
tools/check-web.sh
cmake --workflow --preset asan
tools/check-package.sh
tools/fuzz.sh "${1:-60}"
