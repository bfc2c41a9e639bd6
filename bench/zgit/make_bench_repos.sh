#!/usr/bin/env bash
# Makes the repositories the git benchmarks read, under DEST:
#   linux      the linux-source-6.1 tree committed once and packed with
#              `git repack -ad` (a working tree beside it, for the status
#              and index benchmarks that reuse it);
#   loose20k   the first 20,000 objects of that history, all loose;
#   small      about 5,000 files of that tree (fs, net, kernel, lib and the
#              top Makefile) committed on their own: a repository of the size
#              of most projects;
#   linux-ignores  the same work tree as hard links, without Debian's closing
#              "/*" line in the top .gitignore (which ignores everything), so
#              that the kernel's own ignore files decide.
# Usage: make_bench_repos.sh DEST. Builds what is missing, keeps the rest.
set -euo pipefail
dest=$1
tarball=/usr/src/linux-source-6.1.tar.xz
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
export GIT_CONFIG_NOSYSTEM=1 HOME="$dest" GIT_AUTHOR_NAME=bench GIT_AUTHOR_EMAIL=bench@example.com
export GIT_COMMITTER_NAME=bench GIT_COMMITTER_EMAIL=bench@example.com
git config --global init.defaultBranch main
git config --global gc.auto 0

if [ ! -e "$dest/linux/.done" ]; then
    [ -f "$tarball" ] || { echo "make_bench_repos: $tarball missing (scripts/install-bench-deps)" >&2; exit 1; }
    rm -rf "$dest/linux"
    mkdir -p "$dest/linux"
    tar -xJf "$tarball" -C "$dest/linux" --strip-components=1
    git -C "$dest/linux" init -q
    # Debian's top-level .gitignore ignores everything; take the whole tree.
    git -C "$dest/linux" add -A -f
    git -C "$dest/linux" commit -q -m "linux-source-6.1"
    git -C "$dest/linux" repack -q -ad
    touch "$dest/linux/.done"
fi

if [ ! -e "$dest/loose20k/.done" ]; then
    rm -rf "$dest/loose20k"
    git init -q "$dest/loose20k"
    # head stops reading early; the SIGPIPE that ends rev-list is expected.
    { git -C "$dest/linux" rev-list --objects --all || true; } | head -n 20000 | cut -d' ' -f1 \
        | git -C "$dest/linux" pack-objects -q --stdout | git -C "$dest/loose20k" unpack-objects -q
    touch "$dest/loose20k/.done"
fi

if [ ! -e "$dest/small/.done" ]; then
    rm -rf "$dest/small"
    mkdir -p "$dest/small"
    (cd "$dest/linux" && cp -a --parents fs net kernel lib Makefile "$dest/small/")
    git -C "$dest/small" init -q
    git -C "$dest/small" add -A -f
    git -C "$dest/small" commit -q -m small
    sleep 1
    git -C "$dest/small" status > /dev/null
    touch "$dest/small/.done"
fi

if [ ! -e "$dest/linux-ignores/.done" ]; then
    rm -rf "$dest/linux-ignores"
    mkdir -p "$dest/linux-ignores"
    cp -al "$dest/linux/." "$dest/linux-ignores/"
    rm -rf "$dest/linux-ignores/.git" "$dest/linux-ignores/.done"
    # A new file, so the hard link to the original breaks.
    grep -vx '/\*' "$dest/linux/.gitignore" > "$dest/linux-ignores/.gitignore.new"
    mv "$dest/linux-ignores/.gitignore.new" "$dest/linux-ignores/.gitignore"
    git init -q "$dest/linux-ignores"
    touch "$dest/linux-ignores/.done"
fi

# status100k: 100,000 committed files in 5,000 folders (50 top folders of 100
# each), a .gitignore in every top folder, and 1,000 untracked files.
if [ ! -e "$dest/status100k/.done" ]; then
    rm -rf "$dest/status100k"
    git init -q "$dest/status100k"
    python3 - "$dest/status100k" <<'PY'
import os, sys
root = sys.argv[1]
for top in range(50):
    t = os.path.join(root, "top%02d" % top)
    os.makedirs(t)
    with open(os.path.join(t, ".gitignore"), "w") as f:
        f.write("*.o\nbuild/\n")
    for sub in range(100):
        d = os.path.join(t, "sub%03d" % sub)
        os.makedirs(d)
        for i in range(20):
            with open(os.path.join(d, "file%02d.c" % i), "w") as f:
                f.write("/* %d %d %d */\nint x;\n" % (top, sub, i))
PY
    git -C "$dest/status100k" add -A
    git -C "$dest/status100k" commit -q -m "status100k"
    # One folder in a hundred gets ten untracked files, and an ignored one.
    for top in $(seq -w 0 49); do
        for sub in 000 050; do
            d="$dest/status100k/top$top/sub$sub"
            for i in 0 1 2 3 4 5 6 7 8 9; do echo new > "$d/untracked$i.c"; done
            echo obj > "$d/ignored.o"
        done
    done
    # Files written in the second of the index's own write are racily clean
    # for git until a later status refreshes them.
    sleep 1
    git -C "$dest/status100k" status > /dev/null
    touch "$dest/status100k/.done"
fi
