#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints the path of a program that runs Debian 12's own node, whatever node the machine
# carries. A fresh Debian 12 has only that node (18), and CI machines often carry a newer one
# from elsewhere, which loads what 18 refuses: the web tests run under both so that neither
# can hide a fault from the other.
# Debian's nodejs and libnode108 packages are fetched with apt-get download and unpacked into
# a cache shared by every checkout, named after their version, made in a temporary folder
# beside its place and moved in whole. The few JavaScript builtins that Debian's node loads
# from /usr/share/nodejs are installed by tools/setup-debian.sh.
#   tools/debian-node.sh [--cache FOLDER]
set -euo pipefail

cache=${LEVYLINE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/levyline}
if [ "${1:-}" = "--cache" ]; then
    cache=${2:?}
fi

fail() {
    echo "debian-node : $*" >&2
    exit 1
}

# The newest nodejs of Debian's own archive, never one of a third-party repository.
debian_version() {
    apt-cache madison nodejs |
        awk -F'|' '$3 ~ /deb\.debian\.org\/debian/ { gsub(/ /, "", $2); print $2 }' |
        grep '^18\.' | sort -V | tail -n 1
}

version=$(debian_version)
[ -n "$version" ] || fail "aucun paquet nodejs 18 de Debian dans les sources d'apt"
place=$cache/debian-node-$version
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
runner=$place/node
if [ ! -x "$runner" ]; then
    mkdir -p "$cache"
    work=$(mktemp -d "$cache/.debian-node.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    if ! (cd "$work" && apt-get download -q "nodejs=$version" "libnode108=$version") \
        >"$work/download.log" 2>&1; then
        cat "$work/download.log" >&2
        fail "apt-get download nodejs=$version libnode108=$version a échoué"
    fi
    rm -f "$work/download.log"
    for deb in "$work"/*.deb; do
        dpkg-deb -x "$deb" "$work/root"
    done
    rm -f "$work"/*.deb
    cat >"$work/node" <<EOF
#!/bin/sh
# Debian's node $version, with its libnode from beside it.
LD_LIBRARY_PATH="$place/root/usr/lib/$multiarch\${LD_LIBRARY_PATH:+:\$LD_LIBRARY_PATH}" exec "$place/root/usr/bin/nodejs" "\$@"
EOF
    chmod +x "$work/node"
    rm -rf "$place"
    mv "$work" "$place"
    trap - EXIT
fi
"$runner" --version >/dev/null || fail "le node de Debian ($runner) ne démarre pas"
echo "$runner"
