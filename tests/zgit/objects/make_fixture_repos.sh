#!/usr/bin/env bash
# Makes the repositories the object tests compare with git: one history of
# about 2,000 commits (text and binary files, renames, deletions, merges,
# annotated tags and a signed commit) in every storage form the reader must
# handle. Usage: make_fixture_repos.sh DEST. Builds once; a later run with
# the same script leaves DEST alone. Runs under a lock, so parallel test
# programs share one build.
set -euo pipefail
dest=$1
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
mkdir -p "$(dirname "$dest")"
exec 9>"$dest.lock"
flock 9
if [ -e "$dest/done" ] && cmp -s "$script" "$dest/script"; then exit 0; fi
rm -rf "$dest"
mkdir -p "$dest"
cd "$dest"
export LC_ALL=C GIT_CONFIG_NOSYSTEM=1 HOME="$dest" GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@example.com
export GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@example.com
git config --global init.defaultBranch main
git config --global gc.auto 0

# The fast-import stream: commits on main, a side branch merged back every
# 100 commits, a tag every 200.
escapes=""
for ((b = 0; b < 256; b++)); do escapes+=$(printf '\\x%02x' "$b"); done
stream() {
    local commits=$1 i mark=0 prev="" side="" zones=("+0000" "+0130" "-0800" "+0545" "-0330")
    for ((i = 1; i <= commits; i++)); do
        local branch=main from=$prev
        if ((i % 100 == 50)); then branch=side; from=${side:-$prev}; fi
        mark=$((mark + 1))
        local when="$((1600000000 + i * 3600)) ${zones[$((i % 5))]}"
        local message="Change $i: edit file $((i % 50))"$'\n\nBody line for '"$i"$' — ünïcode.\n'
        printf 'commit refs/heads/%s\nmark :%d\n' "$branch" "$mark"
        printf 'author Au Thor %d <author%d@example.com> %s\n' "$((i % 7))" "$((i % 3))" "$when"
        printf 'committer Com Mitter <c@example.com> %s\n' "$when"
        printf 'data %d\n%s' "${#message}" "$message"
        [ -n "$from" ] && printf 'from %s\n' "$from"
        if ((i % 100 == 0)) && [ -n "$side" ]; then printf 'merge %s\n' "$side"; fi
        local text="" line
        for ((line = 0; line < 30; line++)); do text+="line $line of file $((i % 50)) in the fixture history"$'\n'; done
        text+="revision $i"$'\n'
        printf 'M 100644 inline src/file%d.txt\ndata %d\n%s\n' "$((i % 50))" "${#text}" "$text"
        if ((i % 7 == 0)); then
            local start=$(((i * 37) % 256))
            printf 'M 100755 inline bin/blob%d.bin\ndata 264\n' "$((i % 5))"
            printf '%b' "${escapes:$((start * 4))}${escapes:0:$((start * 4))}"
            printf '%08d\n' "$i"
        fi
        if ((i % 50 == 25)); then printf 'R src/file%d.txt moved/file%d-%d.txt\n' "$((i % 50))" "$((i % 50))" "$i"; fi
        if ((i % 90 == 45)); then printf 'D moved\n'; fi
        if ((i % 33 == 0)); then printf 'M 120000 inline link%d\ndata 13\nsrc/file1.txt\n' "$((i % 4))"; fi
        printf '\n'
        if [ "$branch" = side ]; then side=":$mark"; else prev=":$mark"; fi
        if ((i % 200 == 0)); then
            local note="Release $i"$'\n'
            printf 'tag v%d\nfrom :%d\ntagger Tag Ger <tag@example.com> %s\ndata %d\n%s\n' "$i" "$mark" "$when" "${#note}" "$note"
        fi
    done
}

# A commit with a multi-line gpgsig header, hashed and written by git.
add_signed_commit() {
    local repo=$1 head tree text
    head=$(git -C "$repo" rev-parse main)
    tree=$(git -C "$repo" rev-parse "main^{tree}")
    text="tree $tree
parent $head
author Sig Ner <s@example.com> 1700000000 -0130
committer Sig Ner <s@example.com> 1700000000 -0130
gpgsig -----BEGIN PGP SIGNATURE-----
 
 iQEzBAABCAAdFiEEexample0signature0bytes0here0AAoJEA
 =abcd
 -----END PGP SIGNATURE-----

Signed commit
"
    git -C "$repo" update-ref refs/heads/signed "$(printf '%s' "$text" | git -C "$repo" hash-object -t commit -w --stdin)"
}

git init -q source
stream 2000 > stream.fi
git -C source fast-import --quiet < stream.fi
add_signed_commit source

# Every object loose.
git init -q loose
git -C source cat-file --batch-all-objects --batch-check='%(objectname)' \
    | git -C source pack-objects -q --stdout | git -C loose unpack-objects -q
cp -r source/.git/refs loose/.git/

# Deltas against offsets, up to 50 deep.
git clone -q --bare --no-local source gc.git
git -C gc.git fetch -q ../source '+refs/heads/*:refs/heads/*'
git -C gc.git -c gc.aggressiveDepth=50 gc -q --aggressive --prune=now

# Deltas against ids.
cp -r gc.git refdelta.git
git -C refdelta.git -c repack.useDeltaBaseOffset=false repack -q -adf

# Every offset past 256 through the large-offset table.
cp -r gc.git large.git
for pack in "$dest"/large.git/objects/pack/*.pack; do
    rm -f "${pack%.pack}.idx" "${pack%.pack}.bitmap"
    git -C large.git index-pack --index-version=2,0x100 "$pack" >/dev/null
done

# Objects shared with gc.git through alternates, and a few of its own.
git clone -q --shared gc.git shared
echo "own file" > shared/own.txt
git -C shared add own.txt
git -C shared commit -q -m "A commit of the shared clone's own"

# The same kind of history with SHA-256 ids: packed with deltas, a few loose.
git init -q --object-format=sha256 sha256
stream 300 | git -C sha256 fast-import --quiet
git -C sha256 repack -q -adf --depth=50
add_signed_commit sha256
echo "a loose blob" | git -C sha256 hash-object -w --stdin >/dev/null

rm stream.fi
cp "$script" script
touch done
