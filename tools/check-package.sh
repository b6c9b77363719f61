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
for needed in libqt6widgets6 libstdc++6 fonts-liberation qt6-translations-l10n; do
    grep -q "$needed" <<<"$depends" || { echo "missing dependency: $needed" >&2; exit 1; }
done
# The package brings its own NEC-2 engine.
if grep -q nec2c <<<"$depends"; then
    echo "the package must not depend on nec2c: $depends" >&2
    exit 1
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"
for file in usr/bin/levyline usr/bin/levyline-cli \
    usr/share/applications/org.levyline.Levyline.desktop \
    usr/share/metainfo/org.levyline.Levyline.metainfo.xml \
    usr/share/man/man1/levyline.1.gz usr/share/man/man1/levyline-cli.1.gz \
    usr/share/doc/levyline/copyright usr/share/doc/levyline/changelog.gz \
    usr/lib/levyline/levyline-nec2c usr/share/doc/levyline/engine/levyline-nec2c-source.tar.xz \
    usr/share/lintian/overrides/levyline; do
    [ -e "$root/$file" ] || { echo "not in the package: $file" >&2; exit 1; }
done
[ "$("$root/usr/bin/levyline-cli" --version)" = "levyline-cli 1.00" ]
grep -q "Lawrence Livermore" "$root/usr/share/doc/levyline/copyright"

# The packaged engine gives the original NEC-2's answer for a low doublet over poor ground
# (143.3 - j571.9 ohm), where Debian 12's nec2c says 9.7 - j552.
printf '%s\n' "CM low doublet" CE "GW 1 27 -27.88 0 4.2 27.88 0 4.2 0.001055" GE\ 1 \
    "GN 2 0 0 0 5 0.001" "LD 5 1 0 0 5.8E7" "EX 0 1 14 0 1 0" "FR 0 1 0 0 7.1 0" XQ EN \
    >"$root/low-doublet.nec"
"$root/usr/lib/levyline/levyline-nec2c" -i "$root/low-doublet.nec" -o "$root/low-doublet.out"
awk '/ANTENNA INPUT PARAMETERS/ { row = NR + 3 } NR == row { r = $7; x = $8 }
     END { exit !(r > 142 && r < 145 && x < -570 && x > -574) }' "$root/low-doublet.out" ||
    { echo "the packaged engine is not the corrected one" >&2; exit 1; }

lintian --fail-on error,warning --display-info "$package"
echo "package checked: $package"
