#!/usr/bin/env bash
# Unpacks the linux-source-6.1 tree the catalogue benchmarks scan into
# DEST/linux, once per build folder: concurrent runs wait on the lock, and a
# finished tree is marked with .done. It is made a git work tree (nothing
# committed) without Debian's closing "/*" ignore line, so that
# `git ls-files -co --exclude-standard` lists it as the kernel's own ignore
# files decide.
# Usage: unpack_linux_tree.sh DEST
set -euo pipefail
dest=$1
tarball=/usr/src/linux-source-6.1.tar.xz
mkdir -p "$dest"
exec 9>"$dest/.lock"
flock 9
if [ ! -e "$dest/linux/.done" ]; then
    [ -f "$tarball" ] || { echo "unpack_linux_tree: $tarball missing (scripts/install-bench-deps)" >&2; exit 1; }
    rm -rf "$dest/linux"
    mkdir -p "$dest/linux"
    tar -xJf "$tarball" -C "$dest/linux" --strip-components=1
    grep -vx '/\*' "$dest/linux/.gitignore" > "$dest/linux/.gitignore.new" || true
    mv "$dest/linux/.gitignore.new" "$dest/linux/.gitignore"
    git -C "$dest/linux" init -q
    touch "$dest/linux/.done"
fi
