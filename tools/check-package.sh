#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and checks what it holds: computed library dependencies,
# both programs and their manual pages, the menu entry, the metainfo, the copyright and
# changelog, that the packaged levyline-cli runs, and that lintian finds no error and no
# warning (its info tags are shown too).
set -euo pipefail
cd "$(dirname "$0")/.."

log=$(mktemp)
if ! cmake --workflow --preset deb >"$log" 2>&1; then
    tail -60 "$log" >&2
    echo "the Debian package could not be built" >&2
    exit 1
fi
rm -f "$log"
package=build/release/levyline_1.00_amd64.deb
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libstdc++6 fonts-liberation qt6-translations-l10n nec2c; do
    grep -q "$needed" <<<"$depends" || { echo "missing dependency: $needed" >&2; exit 1; }
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"
for file in usr/bin/levyline usr/bin/levyline-cli \
    usr/share/applications/org.levyline.Levyline.desktop \
    usr/share/metainfo/org.levyline.Levyline.metainfo.xml \
    usr/share/man/man1/levyline.1.gz usr/share/man/man1/levyline-cli.1.gz \
    usr/share/doc/levyline/copyright usr/share/doc/levyline/changelog.gz \
    usr/share/lintian/overrides/levyline; do
    [ -e "$root/$file" ] || { echo "not in the package: $file" >&2; exit 1; }
done
[ "$("$root/usr/bin/levyline-cli" --version)" = "levyline-cli 1.00" ]

lintian --fail-on error,warning --display-info "$package"
echo "package checked: $package"
