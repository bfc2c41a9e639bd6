#!/bin/bash
# scripts/check-layers passes on the tree as it is, and fails, naming the
# file and line, on each kind of include the layer table forbids.
#
#     tests/scripts/check_layers_test.sh SOURCE-ROOT

set -u
root=$(cd "${1:?source root}" && pwd)
check="$root/scripts/check-layers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A copy of the sources, without builds or history.
copy_tree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree"
    tar -C "$root" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$work/tree" -xf -
}

# Adds a row to the copy's table of exceptions.
add_exception() {
    sed -i "/^| File | Includes | Reason |\$/{n;a $1
}" "$work/tree/docs/layers.md"
}

# expect NAME RC PATTERN: the checker's exit code on the copy is RC and its
# output matches PATTERN (an extended regex; empty output when PATTERN is "").
expect() {
    local name=$1 rc=$2 pattern=$3 output status
    output=$("$check" "$work/tree" 2>&1)
    status=$?
    if [ "$status" -ne "$rc" ]; then
        fail "$name: exit $status, wanted $rc; output: $output"
    elif [ -z "$pattern" ] && [ -n "$output" ]; then
        fail "$name: wanted no output, got: $output"
    elif [ -n "$pattern" ] && ! grep -Eq -- "$pattern" <<<"$output"; then
        fail "$name: output does not match '$pattern': $output"
    fi
}

# A header is appended to an existing file, so that the line number reported
# is the file's last.
add_include() {
    local file=$1 line=$2
    printf '%s\n' "$line" >>"$work/tree/$file"
    wc -l <"$work/tree/$file" | tr -d ' '
}

output=$("$check" "$root" 2>&1) || fail "the real tree: $output"

copy_tree
expect "the copied tree" 0 ""

copy_tree
n=$(add_include core/value.cc '#include "app/base_app_loader.h"')
expect "core including the application" 1 "^core/value.cc:$n: core/ may not include app/"

copy_tree
n=$(add_include tandril/text/token/selection/selection_set.h '#include "tandril/text/token/storage/token_storage.h"')
expect "a wing including the one above it" 1 \
    "^tandril/text/token/selection/selection_set.h:$n: tandril/text/token/selection/ may not include tandril/text/token/storage/"

copy_tree
n=$(add_include tandril/text/token/encoding/decode_text.h '#include "tandril/text/token/selection/selection_set.h"')
expect "a wing including its neighbour" 1 "^tandril/text/token/encoding/decode_text.h:$n: .* may not include"

copy_tree
n=$(add_include tests/core/value_test.cc '#include "tests/tandril/text/token/storage/toy_storage.h"')
expect "a core test including a token test helper" 1 "^tests/core/value_test.cc:$n: tests of core/ may not include"

copy_tree
n=$(add_include render/color.h '#include <X11/Xlib.h>')
expect "a desktop header in a header" 1 "^render/color.h:$n: .*X11/Xlib.h"

copy_tree
n=$(add_include core/value.cc '#include <cairo.h>')
expect "a desktop header in a core source" 1 "^core/value.cc:$n: .*cairo.h"

copy_tree
add_include render/color.cc '#include <pango/pango.h>' >/dev/null
add_include platform/administrator_copy_file.cc '#include <X11/Xlib.h>' >/dev/null
expect "desktop headers in render and platform sources" 0 ""

copy_tree
add_include core/value.cc '#include "app/base_app_loader.h"' >/dev/null
add_exception '| `core/value.cc` | `app/base_app_loader.h` | a reason |'
expect "an exception with a reason" 0 ""

copy_tree
add_exception '| `core/value.cc` | `app/base_app_loader.h` |  |'
expect "an exception without a reason" 1 "exception row without"

copy_tree
mkdir -p "$work/tree/elsewhere"
echo '#include "core/value.h"' >"$work/tree/elsewhere/stray.cc"
expect "a folder outside the table" 1 "^elsewhere/stray.cc: its folder has no row"

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "check-layers: every case behaved"
