#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/fetch-nec2c.sh against a small fake source package: a sound one is unpacked and
# patched once; a wrong checksum, a damaged tarball, a missing source, a patch that does not
# apply and a missing patch each stop it with its French message and an empty cache.
#   fetch_nec2c_test.sh tools/fetch-nec2c.sh
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The fake: a native source package of one file, built by dpkg-source as Debian's are.
make_package() {
    local tree=$work/package/nec2c-1.0
    mkdir -p "$tree/debian/source"
    printf 'int fbar(void) { return 1; }\n' >"$tree/somnec.c"
    printf '3.0 (native)\n' >"$tree/debian/source/format"
    printf 'Source: nec2c\nMaintainer: Nobody <nobody@example.org>\n\nPackage: nec2c\nArchitecture: any\nDescription: fake\n fake\n' \
        >"$tree/debian/control"
    printf 'nec2c (1.0) unstable; urgency=low\n\n  * Fake.\n\n -- Nobody <nobody@example.org>  Thu, 01 Jan 2026 00:00:00 +0000\n' \
        >"$tree/debian/changelog"
    (cd "$work/package" && dpkg-source -b nec2c-1.0 >/dev/null 2>&1)
    rm -rf "$tree"
}

# A case's inputs: the pins, the patches and a copy of the package, to spoil as it likes.
prepare() {
    local case=$1
    rm -rf "$work/case"
    mkdir -p "$work/case/patches" "$work/case/cache"
    cp -r "$work/package" "$work/case/source"
    {
        echo "package=nec2c"
        echo "version=1.0"
        echo "dsc_sha256=$(sha256sum <"$work/package/nec2c_1.0.dsc" | cut -d' ' -f1)"
    } >"$work/case/pins"
    cat >"$work/case/patches/good.patch" <<'EOF'
--- a/somnec.c
+++ b/somnec.c
@@ -1 +1 @@
-int fbar(void) { return 1; }
+int fbar(void) { return 2; }
EOF
    echo "good.patch" >"$work/case/patches/series"
    "spoil_$case"
}

spoil_sound() { :; }
spoil_wrong_checksum() {
    sed -i 's/^dsc_sha256=.*/dsc_sha256=0000000000000000000000000000000000000000000000000000000000000000/' \
        "$work/case/pins"
}
spoil_damaged_tarball() { echo "extra" >>"$work/case/source/nec2c_1.0.tar.xz"; }
spoil_missing_source() { rm -f "$work/case/source/"*; }
spoil_patch_not_applying() {
    sed -i 's/return 1;/return 3;/' "$work/case/patches/good.patch"
}
spoil_missing_patch() { echo "absent.patch" >>"$work/case/patches/series"; }

run_script() {
    "$script" --from "$work/case/source" --pins "$work/case/pins" \
        --patches "$work/case/patches" --cache "$work/case/cache"
}

report() {
    echo "FAIL $1: $2" >&2
    failures=$((failures + 1))
}

expect_refusal() {
    local case=$1 message=$2 output
    prepare "$case"
    if output=$(run_script 2>&1); then
        report "$case" "the setup went through"
        return
    fi
    grep -qF -- "$message" <<<"$output" || report "$case" "message: $output"
    [ -z "$(ls -A "$work/case/cache")" ] || report "$case" "left in the cache: $(ls -A "$work/case/cache")"
}

make_package

expect_refusal wrong_checksum "fetch-nec2c : nec2c_1.0.dsc n'a pas la somme SHA-256 fixée dans pins"
expect_refusal damaged_tarball "fetch-nec2c : la source nec2c_1.0.dsc ne se dépaquette pas"
expect_refusal missing_source "fetch-nec2c : la source nec2c_1.0.dsc manque (version fixée : 1.0)"
expect_refusal patch_not_applying "fetch-nec2c : le correctif good.patch ne s'applique pas à nec2c 1.0"
expect_refusal missing_patch "fetch-nec2c : le correctif $work/case/patches/absent.patch est introuvable"

# The sound package: one patched tree under its computed name, and a second run keeps it.
prepare sound
if ! output=$(run_script 2>&1); then
    report sound "refused: $output"
else
    tree=$("$script" --print-path --pins "$work/case/pins" --patches "$work/case/patches" \
        --cache "$work/case/cache")
    [ "$(ls -A "$work/case/cache")" = "$(basename "$tree")" ] ||
        report sound "cache holds: $(ls -A "$work/case/cache")"
    grep -q 'return 2;' "$tree/somnec.c" || report sound "the patch is not applied"
    output=$(run_script 2>&1)
    grep -qF "sources du moteur déjà prêtes : $tree" <<<"$output" || report sound "second run: $output"
    # Another patch makes another tree.
    sed -i 's/return 2;/return 4;/' "$work/case/patches/good.patch"
    run_script >/dev/null 2>&1 || report sound "a changed patch is refused"
    [ "$(ls -A "$work/case/cache" | wc -l)" -eq 2 ] || report sound "a changed patch made no new tree"
fi

[ "$failures" -eq 0 ] && echo "fetch-nec2c: every case passed"
exit "$failures"
