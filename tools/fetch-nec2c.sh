#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the engine's source tree: Debian's nec2c source package at the version and .dsc
# checksum that engine/nec2c-source.txt pins, unpacked by dpkg-source (which checks the
# tarballs against the .dsc), with the project's patches applied. The tree goes to a cache
# shared by every checkout and build folder, named after the version and the patches, so it
# is made once; it is made in a temporary folder beside its place and moved in whole, so the
# cache never holds a half-made tree.
#   tools/fetch-nec2c.sh [--from FOLDER] [--pins FILE] [--patches FOLDER] [--cache FOLDER]
#   tools/fetch-nec2c.sh --print-path
# --from takes the .dsc and its tarballs from FOLDER rather than from Debian's archive.
# Debian's archive is read through an apt configuration of its own (a deb-src entry for the
# archive and suite the machine uses, its own lists and cache), so the system's stays as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

pins=$root/engine/nec2c-source.txt
patches=$root/engine/patches
cache=${LEVYLINE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/levyline}
from=""
print_path=false

fail() {
    echo "fetch-nec2c : $*" >&2
    exit 1
}

while [ $# -gt 0 ]; do
    case "$1" in
        --from) from=${2:?}; shift 2 ;;
        --pins) pins=${2:?}; shift 2 ;;
        --patches) patches=${2:?}; shift 2 ;;
        --cache) cache=${2:?}; shift 2 ;;
        --print-path) print_path=true; shift ;;
        *) fail "option inconnue : $1" ;;
    esac
done

pinned() {
    local value
    value=$(sed -n "s/^$1=//p" "$pins")
    [ -n "$value" ] || fail "« $1 » manque dans $pins"
    printf '%s' "$value"
}
[ -r "$pins" ] || fail "le fichier des versions fixées $pins est introuvable"
package=$(pinned package)
version=$(pinned version)
dsc_sha256=$(pinned dsc_sha256)
[[ "$version" =~ ^[0-9A-Za-z.+~:-]+$ ]] || fail "version invalide dans $pins : $version"
dsc_name=${package}_${version#*:}.dsc

patch_names() {
    [ -r "$patches/series" ] || fail "la liste des correctifs $patches/series est introuvable"
    sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$patches/series"
}

# The tree's name changes with the pins and with any patch, as CMake computes it too
# (engine/source_tree.cmake): each file's SHA-256 and name, one line each, hashed.
tree_key() {
    local file
    {
        for file in "$pins" "$patches/series" $(patch_names | sed "s|^|$patches/|"); do
            [ -r "$file" ] || fail "le correctif $file est introuvable"
            printf '%s %s\n' "$(sha256sum <"$file" | cut -d' ' -f1)" "$(basename "$file")"
        done
    } | sha256sum | cut -c1-16
}

target=$cache/$package-$version-$(tree_key)
if $print_path; then
    echo "$target"
    exit 0
fi
if [ -f "$target/.levyline-tree" ]; then
    echo "sources du moteur déjà prêtes : $target"
    exit 0
fi

mkdir -p "$cache" || fail "le dossier du cache $cache ne peut pas être créé"
# A run that was killed leaves its work folder; its process is gone.
for stale in "$cache"/.work-*; do
    [ -d "$stale" ] || continue
    owner=$(cat "$stale/.pid" 2>/dev/null || true)
    if [ -z "$owner" ] || ! kill -0 "$owner" 2>/dev/null; then
        rm -rf "$stale"
    fi
done
work=$(mktemp -d "$cache/.work-XXXXXX") || fail "aucun dossier de travail dans $cache"
echo $$ >"$work/.pid"
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# The first "deb" entry of the machine's sources, deb822 or one-line: its URI, first suite
# and keyring.
system_archive() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -r "$file" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
             {
                 types = uri = suite = key = ""
                 for (i = 1; i <= NF; i++) {
                     split($i, kv, ":[ \t]*")
                     field = tolower(kv[1]); value = substr($i, length(kv[1]) + 2)
                     sub(/^[ \t]+/, "", value)
                     if (field == "types") types = value
                     else if (field == "uris") { split(value, w, /[ \t]+/); uri = w[1] }
                     else if (field == "suites") { split(value, w, /[ \t]+/); suite = w[1] }
                     else if (field == "signed-by") key = value
                 }
                 if (types ~ /(^|[ \t])deb([ \t]|$)/ && uri != "" && suite != "") {
                     print uri, suite, key; exit
                 }
             }' "$file" | grep . && return 0
    done
    if [ -r /etc/apt/sources.list ]; then
        sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\)[[:space:]]\+\([^[:space:]]\+\).*/\2 \3/p' \
            /etc/apt/sources.list | head -1 | grep . && return 0
    fi
    return 1
}

download_from_debian() {
    local archive uri suite keyring apt_dir log
    archive=$(system_archive) || fail "aucune source « deb » dans la configuration d'apt de la machine"
    read -r uri suite keyring <<<"$archive"
    uri=${LEVYLINE_DEBIAN_MIRROR:-$uri}
    suite=${LEVYLINE_DEBIAN_SUITE:-$suite}
    keyring=${keyring:-/usr/share/keyrings/debian-archive-keyring.gpg}
    apt_dir=$work/apt
    mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial,parts,preferences.d,state}
    echo "deb-src [signed-by=$keyring] $uri $suite main" >"$apt_dir/sources.list"
    local options=(
        -o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/parts"
        -o "Dir::Etc::preferences=$apt_dir/preferences" -o "Dir::Etc::preferencesparts=$apt_dir/preferences.d"
        -o "Dir::State=$apt_dir/state" -o "Dir::State::Lists=$apt_dir/lists"
        -o "Dir::Cache=$apt_dir/cache" -o "Dir::State::status=/var/lib/dpkg/status")
    log=$work/apt.log
    echo "Lecture de l'index des sources de Debian ($uri $suite)"
    if ! apt-get -q "${options[@]}" update >"$log" 2>&1; then
        tail -5 "$log" >&2
        fail "l'index des sources de Debian ($uri $suite) ne peut pas être lu"
    fi
    if ! (cd "$download" && apt-get -q "${options[@]}" source --download-only \
        "$package=$version") >"$log" 2>&1; then
        tail -5 "$log" >&2
        fail "la source $package $version n'est pas dans $uri $suite"
    fi
}

download=$work/download
mkdir -p "$download"
if [ -n "$from" ]; then
    [ -d "$from" ] || fail "le dossier de la source $from est introuvable"
    cp -rp "$from"/. "$download"/
else
    download_from_debian
fi

dsc=$download/$dsc_name
[ -f "$dsc" ] || fail "la source $dsc_name manque (version fixée : $version)"
actual=$(sha256sum <"$dsc" | cut -d' ' -f1)
[ "$actual" = "$dsc_sha256" ] ||
    fail "$dsc_name n'a pas la somme SHA-256 fixée dans $(basename "$pins") (attendue $dsc_sha256, obtenue $actual)"

tree=$work/tree
log=$work/dpkg-source.log
if ! dpkg-source --require-strong-checksums -x "$dsc" "$tree" >"$log" 2>&1; then
    grep -i 'error\|erreur' "$log" >&2 || tail -5 "$log" >&2
    fail "la source $dsc_name ne se dépaquette pas : une archive manque ou n'a pas la somme que le .dsc annonce"
fi

names=$(patch_names)
for name in $names; do
    if ! patch --batch --forward --silent --no-backup-if-mismatch -r - -p1 -d "$tree" \
        -i "$patches/$name" >"$work/patch.log" 2>&1; then
        sed 's/^/  /' "$work/patch.log" >&2
        fail "le correctif $name ne s'applique pas à $package $version"
    fi
done

{
    echo "$package $version, de $dsc_name (SHA-256 $dsc_sha256)"
    echo "correctifs : $(echo $names)"
} >"$tree/.levyline-tree"
# Another setup may have made the same tree meanwhile: then its tree is as good as this one.
if ! mv -T "$tree" "$target" 2>/dev/null && [ ! -f "$target/.levyline-tree" ]; then
    fail "les sources ne peuvent pas être mises en place dans $target"
fi
echo "sources du moteur prêtes : $target"
