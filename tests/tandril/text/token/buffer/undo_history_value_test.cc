// The session form of an undo stack: its blobs read by an independent
// decoder, and the size budget that keeps the newest groups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command_string.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/buffer/session_test_helpers.h"

namespace {

using session_testing::u32;
using session_testing::utf8;
using session_testing::views_fixture;

std::string json_of(value const& v) {
    string_buffer out;
    write_value(v, &out);
    return out.str();
}

// Decodes each entry's blobs with Python's own base64 and struct: per
// entry [id, repeat, name, edits, declared view count, views], an edit as
// [a, b, old text] and a view as [index, [[a, b], ...]].
std::string decoded_by_python(value const& stored) {
    // Both blobs are little-endian with no alignment padding, which is what '<' means to struct.
    // An edit is two int64 and a uint32 byte length, 20 bytes, then that many bytes of UTF-8. A
    // region is two int64 and a double, 24 bytes, and the double is dropped from the output. The
    // base64 may come without its padding: a string of six characters gets two '=' back. Views are
    // read until the blob ends, not up to the declared count, so the two can differ in the result.
    static char const script[] = R"(
import base64, json, struct, sys
def raw(s):
    return base64.b64decode(s + '=' * (-len(s) % 4), altchars=b'+/', validate=True)
out = []
for id_, repeat, name, args, mods, sels in json.load(sys.stdin):
    m = raw(mods); (n,) = struct.unpack_from('<I', m, 0); at = 4; edits = []
    for _ in range(n):
        a, b, k = struct.unpack_from('<qqI', m, at); at += 20
        edits.append([a, b, m[at:at + k].decode('utf-8')]); at += k
    s = raw(sels); (views,) = struct.unpack_from('<I', s, 0); at = 4; entries = []
    while at < len(s):
        index, count = struct.unpack_from('<II', s, at); at += 8; regions = []
        for _ in range(count):
            a, b, x = struct.unpack_from('<qqd', s, at); at += 24; regions.append([a, b])
        entries.append([index, regions])
    out.append([id_, repeat, name, edits, views, entries])
print(json.dumps(out, separators=(',', ':'), ensure_ascii=False))
)";
    std::string printed = test_support::run_python(script, json_of(stored));
    while (!printed.empty() && printed.back() == '\n') printed.pop_back();
    return printed;
}

TEST(undo_history_value, blobs_hold_the_edits_and_the_selections_before_them) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is missing";
    views_fixture f(2);
    f.set_selection(0, {{0, 0}});
    f.set_selection(1, {{0, 0}});
    f.insert("type", 0, "héllo");
    f.set_selection(0, {{1, 3}});
    f.set_selection(1, {{5, 5}, {0, 1}});
    f.erase("delete", 1, 3);
    // The erase moved the second view's caret from 5 to 3.
    f.set_selection(0, {{0, 0}});
    // Both calls run inside one edit, so they must end up as the two modifications of a single
    // group, id 3 below.
    f.edit(format_command_string("swap", value_map{{"to", value("😀x")}}), [&] {
        SelectionRegion first(0, 1);
        f.b().replace(first, u32("😀x"), true);
        f.b().insert(f.b().size(), u32("\n"), true, false);
    });
    ASSERT_EQ(utf8(f.text()), "😀xlo\n");

    // Positions count code points, not bytes: "héllo" ends at 5 and "😀x" at 2. Each modification
    // is given in the text as it stood after the one before: the replace turns "hlo" into "😀xlo",
    // four long, so the newline lies from 4 to 5. The second view's regions were set as (5,5),
    // (0,1) and are stored in ascending order.
    EXPECT_EQ(decoded_by_python(f.undo_value()),
              "[[1,1,\"type\",[[0,5,\"\"]],2,[[0,[[0,0]]],[1,[[0,0]]]]],"
              "[2,1,\"delete\",[[1,1,\"él\"]],2,[[0,[[1,3]]],[1,[[0,1],[5,5]]]]],"
              "[3,1,\"swap\",[[0,2,\"h\"],[4,5,\"\"]],2,[[0,[[0,0]]],[1,[[0,1],[3,3]]]]]]");
}

// With the first two views taken out of the map, the blob still declares 3 views but holds an
// entry only for index 2.
TEST(undo_history_value, a_view_outside_the_map_keeps_the_declared_count) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is missing";
    views_fixture f(3);
    f.set_selection(2, {{0, 0}});
    f.insert("type", 0, "ab");
    view_index_map map = f.index_map();
    map.erase(f.b().view_selections()[0]);
    map.erase(f.b().view_selections()[1]);
    value const stored = undo_stack_to_value(f.b().undo_stack_for_session(), map, session_undo_budget, nullptr);
    EXPECT_EQ(decoded_by_python(stored), "[[1,1,\"type\",[[0,2,\"\"]],3,[[2,[[0,0]]]]]]");
}

// Each 'x' takes one byte in the JSON string, so filling the empty argument with the difference
// gives the exact size. The size asked for must be at least that of the empty form, because the
// subtraction is unsigned and would wrap.
std::string command_of_size(size_t bytes) {
    std::string const head = format_command_string("fill", value_map{{"t", value("")}});
    std::string const filled =
        format_command_string("fill", value_map{{"t", value(std::string(bytes - head.size(), 'x'))}});
    EXPECT_EQ(filled.size(), bytes);
    return filled;
}

// The older group would fit by itself, but it can only be undone after the newer one, so it is not
// kept either.
TEST(undo_history_value, a_newest_command_beyond_the_budget_leaves_nothing) {
    views_fixture f(1);
    f.insert("small", 0, "a");
    std::string const command = command_of_size(session_undo_budget + 100);
    f.insert(command, 0, "b");
    size_t size = 0;
    EXPECT_EQ(f.undo_value(session_undo_budget, &size), value(value_array{}));
    // The count stops at the command that broke the budget, without its blobs or the older group.
    EXPECT_EQ(size, command.size());
}

std::vector<int64_t> ids_of(value const& stored) {
    std::vector<int64_t> ids;
    for (value const& entry : stored.as_array()) ids.push_back(entry.as_array()[0].as_int());
    return ids;
}

TEST(undo_history_value, the_budget_keeps_the_newest_groups) {
    // Five groups of 40000-byte commands: three fit in 131072 bytes with
    // their small blobs, a fourth does not.
    views_fixture f(2);
    for (int i = 0; i < 5; ++i) f.insert(command_of_size(40000), 0, std::string(1, static_cast<char>('a' + i)));
    ASSERT_EQ(utf8(f.text()), "edcba");
    size_t size = 0;
    value const stored = f.undo_value(session_undo_budget, &size);
    EXPECT_EQ(ids_of(stored), (std::vector<int64_t>{3, 4, 5}));
    EXPECT_GT(size, session_undo_budget);
    // The three kept commands take 120000 bytes and the one that did not fit is counted too, which
    // makes 160000 before any blobs. A size above the budget therefore shows that groups were left
    // out.
    EXPECT_GT(size, 160000u);

    size_t everything = 0;
    EXPECT_EQ(ids_of(f.undo_value(1 << 20, &everything)), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_LE(everything, size_t{1} << 20);

    // Read back, the history ends where the budget cut it.
    views_fixture g(2);
    // The stored groups hold positions and old text, not the document, so the second buffer needs
    // the same text before they are restored. Clearing the stack drops the group of this insert,
    // leaving only restored ones to undo.
    g.b().insert(0, u32("edcba"), true, false);
    g.b().clear_undo_stack();
    g.b().restore_undo_stack(session_testing::carry(stored, session_testing::carried::json_text));
    // Each insertion was made at 0, so the three undos take out e, d and c in turn.
    for (int i = 0; i < 3; ++i) g.b().undo(nullptr);
    EXPECT_EQ(utf8(g.text()), "ba");
    EXPECT_FALSE(g.b().can_undo());
}

}  // namespace
