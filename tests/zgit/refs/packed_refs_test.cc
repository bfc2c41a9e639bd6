/*
 * Feeds packed-refs text held in memory to parse_packed_refs and compares the three lists it
 * returns and the errors it logs. Each case gets its own string pool and log, so counts do not
 * carry over. A last test covers the separate check of whether the final line of a rebase's done
 * text starts with "break".
 */
#include "zgit/refs/packed_refs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/init_core.h"
#include "zgit/refs/rebase_done.h"

namespace {

// Each id repeats one digit, so its first hex digit is enough to tell which id a ref received.
std::string const id1 = "1111111111111111111111111111111111111111";
std::string const id2 = "2222222222222222222222222222222222222222";

// Shortens each entry to its name and first id digit, such as "a=1", and keeps the list's order so
// that the comparison checks order too.
std::vector<std::string> names(std::vector<zgit::ref_entry> const& list) {
    std::vector<std::string> out;
    for (auto const& e : list) out.push_back(e.name.str() + "=" + zgit::oid_to_hex(e.id).substr(0, 1));
    return out;
}

struct packed_case {
    char const* what;
    std::string text;
    std::vector<std::string> remotes, heads, tags;
    // The number of log entries expected. Several kinds of skipped line leave it at 0, so a
    // missing ref does not imply an error.
    size_t errors;
};

TEST(PackedRefs, LinesGoToTheirListsAndBadLinesAreSkipped) {
    init_core();  // the string pool hashes
    std::string const header = "# pack-refs with: peeled fully-peeled sorted \n";
    // A line counts only with its line end, so the first row yields nothing. An empty line stops
    // the parse, which is why refs/heads/b is absent from the third row. A malformed id does not
    // drop its ref: "xyz" yields "a=0".
    packed_case const cases[] = {
        {"one line without a line end", id1 + " refs/heads/a", {}, {}, {}, 0},
        {"one line with its line end", id1 + " refs/heads/a\n", {}, {"a=1"}, {}, 0},
        {"an empty line ends the file", header + id1 + " refs/heads/a\n\n" + id2 + " refs/heads/b\n", {}, {"a=1"}, {}, 0},
        {"peeled lines add nothing",
         header + id1 + " refs/tags/v1\n^" + id2 + "\n" + id2 + " refs/tags/v2\n", {}, {}, {"v1=1", "v2=2"}, 0},
        {"origin/HEAD is a remote-tracking ref", id1 + " refs/remotes/origin/HEAD\n", {"origin/HEAD=1"}, {}, {}, 0},
        {"stash, notes and prefetch are skipped quietly",
         id1 + " refs/stash\n" + id1 + " refs/notes/commits\n" + id1 + " refs/prefetch/remotes/o/m\n", {}, {}, {}, 0},
        {"other forms are errors", id1 + " refs/other/x\n" + id1 + " HEAD\n" + id2 + " refs/heads/b\n", {}, {"b=2"}, {}, 2},
        {"a line without a space is skipped", id1 + "refs/heads/a\n" + id2 + " refs/heads/b\n", {}, {"b=2"}, {}, 0},
        {"a bad id gives the zero id", "xyz refs/heads/a\n", {}, {"a=0"}, {}, 0},
        {"CRLF line ends lose their CR", header + id1 + " refs/heads/a\r\n" + id2 + " refs/tags/t\r\n", {}, {"a=1"}, {"t=2"}, 0},
        {"an empty first line gives nothing", "\n" + id1 + " refs/heads/a\n", {}, {}, {}, 0},
        {"file order is kept", id2 + " refs/heads/b\n" + id1 + " refs/heads/a\n", {}, {"b=2", "a=1"}, {}, 0},
    };
    for (auto const& c : cases) {
        string_pool pool;
        SP<zgit::error_log> log(new zgit::error_log(16));
        auto const lists = zgit::parse_packed_refs(c.text, &pool, log.get());
        EXPECT_EQ(names(lists.remotes), c.remotes) << c.what;
        EXPECT_EQ(names(lists.heads), c.heads) << c.what;
        EXPECT_EQ(names(lists.tags), c.tags) << c.what;
        auto const errors = log->entries();
        // Checked even when 0 errors are expected, so the quiet skips are tested as quiet.
        ASSERT_EQ(errors.size(), c.errors) << c.what;
        for (auto const& e : errors) {
            EXPECT_STREQ(e.location.function, "parse_packed_refs");
            EXPECT_TRUE(substring(e.message).begins_with("Unknown refs form in packed-refs: ")) << e.message;
        }
    }
}

TEST(PackedRefs, UnknownFormMessageNamesTheRefAndTheLine) {
    init_core();
    string_pool pool;
    SP<zgit::error_log> log(new zgit::error_log(4));
    zgit::parse_packed_refs(id1 + " refs/odd/x\n", &pool, log.get());
    ASSERT_EQ(log->entries().size(), 1u);
    // The message gives the ref name, then the whole line without its line end.
    EXPECT_EQ(log->entries()[0].message, "Unknown refs form in packed-refs: refs/odd/x, " + id1 + " refs/odd/x");
}

TEST(RebaseDone, LastNonEmptyLineDecides) {
    struct {
        char const* text;
        bool breaks;
    } const cases[] = {
        {"", false},
        {"break\n", true},
        {"pick abc one\nbreak\n\n\n", true},
        {"break\npick abc one\n", false},
        {"pick abc one\nbreakfast", true},
        {"\n\n", false},
    };
    // Trailing empty lines are passed over before the last line is chosen. Only the start is
    // compared, so "breakfast" counts, while a "break" followed by a pick does not.
    for (auto const& c : cases) EXPECT_EQ(zgit::last_line_starts_with_break(c.text), c.breaks) << c.text;
}

}  // namespace
