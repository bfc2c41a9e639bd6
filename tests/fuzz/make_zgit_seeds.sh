#!/usr/bin/env bash
# Writes the seed corpora of the git fuzz targets from the object tests'
# fixture repositories: loose object files, a small pack with its index
# (offset and reference deltas), deltas with their bases, tree bodies and
# commit texts. Run from anywhere; rewrites tests/fuzz/corpus/{loose_object,
# pack,delta,tree,commit}_fuzz.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$root/tests/zgit/objects/make_fixture_repos.sh" "$work/fixture"
corpus=$root/tests/fuzz/corpus
for t in loose_object pack delta tree commit; do rm -rf "$corpus/${t}_fuzz"; mkdir -p "$corpus/${t}_fuzz"; done
gc=$work/fixture/gc.git

# Loose objects of each type.
n=0
for id in $(git -C "$gc" rev-list --objects -n 2 main | cut -c1-40 | head -6) $(git -C "$gc" rev-parse v200); do
    git -C "$work/fixture/loose" cat-file -e "$id"
    cp "$work/fixture/loose/.git/objects/${id:0:2}/${id:2}" "$corpus/loose_object_fuzz/seed$n"; n=$((n + 1))
done

# Tree bodies and commit texts, in both id formats.
n=0
for repo in "$gc" "$work/fixture/sha256/.git"; do
    for rev in main main~3 signed; do
        git -C "$repo" cat-file commit "$rev" > "$corpus/commit_fuzz/seed$n"
        git -C "$repo" cat-file tree "$rev^{tree}" > "$corpus/tree_fuzz/seed$n"
        n=$((n + 1))
    done
done

# Small packs: the last few commits of main, with offset deltas and with
# reference deltas. Each seed is the pack's length (4 bytes, little-endian),
# the pack and its index.
for mode in offset reference; do
    flag=""; [ "$mode" = reference ] || flag="--delta-base-offset"
    git -C "$gc" rev-list --objects main~6..main > "$work/list"
    name=$(git -C "$gc" pack-objects $flag --depth=10 "$work/$mode" < "$work/list")
    python3 - "$work/$mode-$name.pack" "$work/$mode-$name.idx" "$corpus/pack_fuzz/$mode" <<'PY'
import struct, sys
pack = open(sys.argv[1], "rb").read()
idx = open(sys.argv[2], "rb").read()
open(sys.argv[3], "wb").write(struct.pack("<I", len(pack)) + pack + idx)
PY
done

# Deltas with their bases, taken out of the offset-delta pack: each seed is
# the base's length (4 bytes, little-endian), the base and the delta.
pack=$(ls "$work"/offset-*.pack)
git verify-pack -v "${pack%.pack}.idx" | awk 'NF == 7 {print $1, $5, $7}' | head -8 > "$work/deltas"
python3 - "$pack" "$work/deltas" "$gc" "$corpus/delta_fuzz" <<'PY'
import struct, subprocess, sys, zlib
pack = open(sys.argv[1], "rb").read()
for n, line in enumerate(open(sys.argv[2])):
    _, offset, base = line.split()
    at = int(offset)
    byte = pack[at]; at += 1
    while byte & 0x80:
        byte = pack[at]; at += 1
    kind = (pack[int(offset)] >> 4) & 7
    if kind == 6:
        byte = pack[at]; at += 1
        while byte & 0x80:
            byte = pack[at]; at += 1
    else:
        at += 20
    delta = zlib.decompressobj().decompress(pack[at:])
    content = subprocess.run(["git", "-C", sys.argv[3], "cat-file", "-p", base], capture_output=True).stdout
    kind_name = subprocess.run(["git", "-C", sys.argv[3], "cat-file", "-t", base], capture_output=True, text=True).stdout.strip()
    if kind_name == "tree":
        content = subprocess.run(["git", "-C", sys.argv[3], "cat-file", "tree", base], capture_output=True).stdout
    open(f"{sys.argv[4]}/seed{n}", "wb").write(struct.pack("<I", len(content)) + content + delta)
PY
echo "seeds written under $corpus"
