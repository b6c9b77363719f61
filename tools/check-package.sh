#!/usr/bin/env bash
# Builds the Debian package and checks what it holds: computed library dependencies,
# both programs, the menu entry, the metainfo and the manual page, and that the packaged
# levyline-cli runs.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --workflow --preset deb >/dev/null
package=build/release/levyline_1.00_amd64.deb
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libstdc++6 fonts-liberation; do
    grep -q "$needed" <<<"$depends" || { echo "missing dependency: $needed" >&2; exit 1; }
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"
for file in usr/bin/levyline usr/bin/levyline-cli \
    usr/share/applications/org.levyline.Levyline.desktop \
    usr/share/metainfo/org.levyline.Levyline.metainfo.xml usr/share/man/man1/levyline-cli.1.gz; do
    [ -e "$root/$file" ] || { echo "not in the package: $file" >&2; exit 1; }
done
[ "$("$root/usr/bin/levyline-cli" --version)" = "levyline-cli 1.00" ]
echo "package checked: $package"
