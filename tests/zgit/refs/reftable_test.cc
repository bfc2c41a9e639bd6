// The reftable reader against tables that an independent writer
// (reftable_writer.py, written from the format's description) makes.

#include "zgit/refs/reftable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "tests/support/oracle.h"
#include "tests/zgit/files/scratch_dir.h"
#include "zgit/files/posix_file_system.h"

namespace {

// Builds an id from one repeated hex digit, 40 digits long, or 64 when long_id is set, so id('7')
// is forty sevens. Since every digit is the same, entries() can tell ids apart by the first digit
// alone.
std::string id(char digit, bool long_id = false) { return std::string(long_id ? 64 : 40, digit); }

// Adds the quotes but escapes nothing, so a string passed here must hold no quote, backslash or
// control character, or the JSON breaks.
std::string quoted(std::string const& s) { return "\"" + s + "\""; }

// JSON of one ref: [name, type, values...].
std::string ref(std::string const& name, int type, std::vector<std::string> const& values = {}) {
    // The type decides which values belong with it: 0 is a deletion and has none, 1 takes one id,
    // 2 takes two ids, and 3 takes the name of another ref. StackRules also passes 5 and 9 to get
    // records that the reader must stop at.
    std::string out = "[" + quoted(name) + "," + std::to_string(type);
    for (auto const& v : values) out += "," + quoted(v);
    return out + "]";
}

// The old id is all zeros and the time is 1700000000 plus the index, so the record with index 3
// must read back with time 1700000003. The offset of -90 shows that a negative value survives.
// Type 1 is an ordinary entry, and StackRules uses type 0 for a deletion.
std::string log_record(std::string const& ref_name, int index, std::string const& message, char new_digit = 'a',
                       int type = 1, bool long_id = false) {
    return "[" + quoted(ref_name) + "," + std::to_string(index) + "," + std::to_string(type) + "," +
           quoted(id('0', long_id)) + "," + quoted(id(new_digit, long_id)) + "," + quoted("Log Writer") + "," +
           quoted("log@writer.example") + "," + std::to_string(1700000000 + index) + ",-90," + quoted(message) + "]";
}

// One table of a stack, as read() hands it to the writer. The refs and logs are finished JSON
// arrays from ref() and log_record(), so they go into the text unquoted.
struct table {
    std::string name;
    std::vector<std::string> refs;
    std::vector<std::string> logs;
    std::string options;  // more JSON members, each with a leading comma
};

std::string join(std::vector<std::string> const& items) {
    std::string out;
    // The comma depends on out being empty, not on a position, so an empty first item would lose
    // its separator. The items passed here are JSON arrays or objects and so are not empty.
    for (auto const& i : items) out += (out.empty() ? "" : ",") + i;
    return out;
}

class Reftable : public ::testing::Test {
protected:
    void SetUp() override {
        init_core();
        // Skipping in SetUp also keeps the test body from running, so without python3 no test of
        // this fixture calls the writer. The varint test does not use the fixture and still runs.
        if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
        std::filesystem::create_directories(folder());
    }
    std::string folder() const { return scratch / "rt"; }

    // Turns the tables into one JSON array, lets the writer make the files in folder(), then reads
    // the stack through its tables.list. The order of the tables matters: a later one is newer and
    // overrides the ones before it.
    zgit::reftable_refs read(std::vector<table> const& tables, bool logs = true) {
        std::vector<std::string> items;
        for (auto const& t : tables)
            items.push_back("{\"name\":" + quoted(t.name) + ",\"refs\":[" + join(t.refs) + "],\"logs\":[" +
                            join(t.logs) + "]" + t.options + "}");
        auto const out = test_support::run_command(
            {"python3", test_support::source_dir() + "/tests/zgit/refs/reftable_writer.py", folder()},
            "[" + join(items) + "]");
        // This does not stop the test, so after a failed writer the caller's comparisons run on
        // whatever the folder holds and may fail as well.
        EXPECT_EQ(out.exit_status, 0) << "the writer failed";
        return zgit::read_reftable_stack(&fs, folder() + "/tables.list", &pool, logs);
    }

    zgit_test::scratch_dir scratch;
    zgit::posix_file_system fs;
    string_pool pool;
};

// Shortens each ref to its name and the first digit of its id, such as "build7=8", and sorts the
// result, so comparisons do not depend on the order in which the reader returns refs.
std::vector<std::string> entries(std::vector<zgit::ref_entry> const& list) {
    std::vector<std::string> out;
    for (auto const& e : list) out.push_back(e.name.str() + "=" + zgit::oid_to_hex(e.id).substr(0, 1));
    std::sort(out.begin(), out.end());
    return out;
}

// Keeps the log's own order, unlike entries(), because the order of log entries is part of what
// the tests check.
std::vector<std::string> messages(std::vector<zgit::reflog_entry> const& log) {
    std::vector<std::string> out;
    for (auto const& e : log) out.push_back(e.message);
    return out;
}

TEST_F(Reftable, EveryFormatReadsBackAsWritten) {
    struct format {
        char const* what;
        std::string options;
        bool long_ids;
    } const formats[] = {
        {"version 1, unaligned", ",\"version\":1,\"block_size\":0", false},
        {"version 1, 256-byte blocks", ",\"version\":1,\"block_size\":256", false},
        {"version 2 sha1, unaligned", ",\"version\":2,\"hash\":\"sha1\",\"block_size\":0", false},
        {"version 2 s256, 300-byte blocks", ",\"version\":2,\"hash\":\"s256\",\"block_size\":300", true},
    };
    for (auto const& f : formats) {
        // Two logs per block spread the five log records below over more than one block, so the
        // reader has to carry on past the first.
        table t{"t1", {}, {}, f.options + ",\"logs_per_block\":2"};
        std::vector<std::string> expected_heads;
        for (int i = 0; i < 40; ++i) {
            std::string const name = "build" + std::to_string(i);
            // The digits run through fifteen nonzero values: build0 gets 1, build14 gets f and
            // build15 starts again at 1. Zero is left out because an all-zero id counts as no id.
            char const digit = "123456789abcdef"[i % 15];
            t.refs.push_back(ref("refs/heads/" + name, 1, {id(digit, f.long_ids)}));
            expected_heads.push_back(name + "=" + digit);
        }
        // This has to be the same plain string sort that entries() does. It puts "build10=b"
        // before "build1=2", since '0' is a smaller byte than '='.
        std::sort(expected_heads.begin(), expected_heads.end());
        t.refs.push_back(ref("refs/remotes/origin/main", 1, {id('7', f.long_ids)}));
        t.refs.push_back(ref("refs/remotes/origin/HEAD", 3, {"refs/remotes/origin/main"}));
        t.refs.push_back(ref("refs/tags/light", 1, {id('8', f.long_ids)}));
        // The first of the two ids is the one expected back, so the tag must appear as
        // "annotated=9" and not as "annotated=1".
        t.refs.push_back(ref("refs/tags/annotated", 2, {id('9', f.long_ids), id('1', f.long_ids)}));
        t.refs.push_back(ref("HEAD", 3, {"refs/heads/build7"}));
        t.refs.push_back(ref("refs/stash", 1, {id('5', f.long_ids)}));
        t.refs.push_back(ref("refs/notes/commits", 1, {id('5', f.long_ids)}));
        t.refs.push_back(ref("refs/odd/x", 1, {id('6', f.long_ids)}));
        for (int i = 1; i <= 3; ++i) t.logs.push_back(log_record("HEAD", i, "head " + std::to_string(i), 'a', 1, f.long_ids));
        t.logs.push_back(log_record("refs/stash", 4, "stash", 'b', 1, f.long_ids));
        t.logs.push_back(log_record("refs/heads/build1", 5, "branch", 'c', 1, f.long_ids));
        auto const refs = read({t});
        EXPECT_EQ(entries(refs.heads), expected_heads) << f.what;
        EXPECT_EQ(entries(refs.remotes), std::vector<std::string>{"origin/main=7"}) << f.what;
        EXPECT_EQ(entries(refs.tags), (std::vector<std::string>{"annotated=9", "light=8"})) << f.what;
        // The three are HEAD, refs/remotes/origin/HEAD and refs/odd/x. The stash and the notes ref
        // must not be among them, and if one were, its id of fives would also fail the comparison
        // with sixes below.
        EXPECT_EQ(refs.others.size(), 3u) << f.what;
        for (auto const& [name, state] : refs.others) {
            if (name == "HEAD") EXPECT_EQ(state, (zgit::head_state{true, "refs/heads/build7", {}})) << f.what;
            else if (name == "refs/remotes/origin/HEAD") EXPECT_TRUE(state.symbolic) << f.what;
            else EXPECT_EQ(zgit::oid_to_hex(state.id), id('6', f.long_ids)) << name << " " << f.what;
        }
        // The entries come back with the lowest index first. The log of refs/heads/build1 must
        // show up in neither of the two logs.
        EXPECT_EQ(messages(refs.head_log), (std::vector<std::string>{"head 1", "head 2", "head 3"})) << f.what;
        EXPECT_EQ(messages(refs.stash_log), std::vector<std::string>{"stash"}) << f.what;
        // A shorter log has to end the test here, because the next line takes the third entry by
        // index.
        ASSERT_EQ(refs.head_log.size(), 3u) << f.what;
        auto const& e = refs.head_log[2];
        EXPECT_TRUE(e.old_id.is_zero());
        EXPECT_EQ(zgit::oid_to_hex(e.new_id), id('a', f.long_ids)) << f.what;
        EXPECT_EQ(e.name.str(), "Log Writer");
        EXPECT_EQ(e.email.str(), "log@writer.example");
        EXPECT_EQ(e.time, 1700000003);
        EXPECT_EQ(e.offset, -90);
        // The same table is written and read again with logs turned off: both logs must be empty
        // while the branches stay complete.
        auto const without_logs = read({t}, false);
        EXPECT_TRUE(without_logs.head_log.empty() && without_logs.stash_log.empty()) << f.what;
        EXPECT_EQ(entries(without_logs.heads), expected_heads) << f.what;
    }
}

TEST_F(Reftable, StackRules) {
    // Kept under a name of its own because the damage sits in the newest table's first block, so
    // none of that table's refs may count.
    std::string const bad_first_block = ",\"damage\":\"bad_block_length\"";
    // A case expects the merged result of its whole stack. In "a record past its block", the newer
    // table's a is read before the bad record and gives a=2, but its c comes after that record and
    // is lost, so c=1 shows through from the older table. In the aligned case c is lost in the
    // same way, while the long name lies in a later block and is still found.
    struct stack_case {
        char const* what;
        std::vector<table> tables;  // oldest first
        std::vector<std::string> heads;
        std::vector<std::string> head_log;
    } const cases[] = {
        {"a deletion hides the ref in older tables",
         {{"t1", {ref("refs/heads/a", 1, {id('1')}), ref("refs/heads/b", 1, {id('1')})}, {}, ""},
          {"t2", {ref("refs/heads/a", 0)}, {}, ""}},
         {"b=1"}, {}},
        {"the newer table wins",
         {{"t1", {ref("refs/heads/a", 1, {id('1')})}, {}, ""}, {"t2", {ref("refs/heads/a", 1, {id('2')})}, {}, ""}},
         {"a=2"}, {}},
        {"bad magic skips only that table",
         {{"t1", {ref("refs/heads/a", 1, {id('1')})}, {}, ""},
          {"t2", {ref("refs/heads/a", 1, {id('2')})}, {}, ",\"damage\":\"magic\""}},
         {"a=1"}, {}},
        {"a short footer skips only that table",
         {{"t1", {ref("refs/heads/a", 1, {id('1')})}, {}, ""},
          {"t2", {ref("refs/heads/a", 1, {id('2')})}, {}, ",\"damage\":\"short_footer\""}},
         {"a=1"}, {}},
        {"a bad block length ends the newest table, older ones still count",
         {{"t1", {ref("refs/heads/b", 1, {id('1')})}, {}, ""},
          {"t2", {ref("refs/heads/a", 1, {id('2')})}, {}, bad_first_block}},
         {"b=1"}, {}},
        {"a record past its block ends the block",
         {{"t1", {ref("refs/heads/c", 1, {id('1')}), ref("refs/heads/d", 1, {id('1')})}, {}, ""},
          {"t2", {ref("refs/heads/a", 1, {id('2')}), ref("refs/heads/b", 9), ref("refs/heads/c", 1, {id('2')})}, {}, ""}},
         {"a=2", "c=1", "d=1"}, {}},
        {"value type 5 ends the block",
         {{"t1", {ref("refs/heads/c", 1, {id('1')})}, {}, ""},
          {"t2", {ref("refs/heads/a", 1, {id('2')}), ref("refs/heads/b", 5), ref("refs/heads/c", 1, {id('2')})}, {}, ""}},
         {"a=2", "c=1"}, {}},
        {"later blocks of an aligned table survive a bad record",
         {{"t1",
           {ref("refs/heads/a", 1, {id('1')}), ref("refs/heads/b", 9), ref("refs/heads/c", 1, {id('1')}),
            ref("refs/heads/xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 1, {id('3')})},
           {}, ",\"block_size\":100"}},
         {"a=1", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx=3"}, {}},
        {"log indexes of other refs still hide HEAD entries with the same index",
         {{"t1", {}, {log_record("HEAD", 5, "old 5"), log_record("HEAD", 6, "old 6")}, ""},
          {"t2", {}, {log_record("refs/heads/x", 5, "x 5")}, ""}},
         {}, {"old 6"}},
        {"a log deletion hides the entry in older tables",
         {{"t1", {}, {log_record("HEAD", 3, "three"), log_record("HEAD", 4, "four")}, ""},
          {"t2", {}, {log_record("HEAD", 3, "", 'a', 0)}, ""}},
         {}, {"four"}},
        {"newer tables' log entries come last",
         {{"t1", {}, {log_record("HEAD", 1, "one")}, ""}, {"t2", {}, {log_record("HEAD", 2, "two")}, ""}},
         {}, {"one", "two"}},
    };
    for (auto const& c : cases) {
        // Each case starts with an empty folder, because the cases reuse the names t1 and t2 and a
        // table left from the case before could hide a mistake.
        std::filesystem::remove_all(folder());
        std::filesystem::create_directories(folder());
        auto const refs = read(c.tables);
        EXPECT_EQ(entries(refs.heads), c.heads) << c.what;
        // For the log of another ref, the newer table's record for refs/heads/x at index 5 hides
        // "old 5" of HEAD, and "old 6" stays because no newer record has index 6.
        EXPECT_EQ(messages(refs.head_log), c.head_log) << c.what;
    }
}

TEST_F(Reftable, NamesInTheListThatLeaveTheFolderAreSkipped) {
    // "../rt/t2" names a real table, but not one beside the list.
    auto const refs = read({{"t1", {ref("refs/heads/a", 1, {id('1')})}, {}, ""},
                            {"t2", {ref("refs/heads/a", 1, {id('2')})}, {}, ",\"listed_as\":\"../rt/t2\""},
                            {"t3", {ref("refs/heads/b", 1, {id('3')})}, {}, ",\"listed_as\":\"..\""}});
    // The one result rules out both bad names: reading t2 would give a=2, as the newer table wins,
    // and reading t3 would add b=3.
    EXPECT_EQ(entries(refs.heads), std::vector<std::string>{"a=1"});
}

TEST_F(Reftable, MissingListGivesNothing) {
    // The writer has not run, so there is no tables.list. The reader must answer with empty lists
    // and not with a failure.
    auto const refs = zgit::read_reftable_stack(&fs, folder() + "/tables.list", &pool, true);
    EXPECT_TRUE(refs.heads.empty() && refs.others.empty() && refs.head_log.empty());
}

// In this form a byte with its high bit set says that another follows, and each further byte adds
// one before the shift by seven. So 0x80 0x00 is (0 + 1) * 128 + 0 = 128, and 0xff 0x7f is (127 +
// 1) * 128 + 127 = 16511.
TEST(ReftableVarint, DecodesTheOffsetForm) {
    struct {
        std::vector<unsigned char> bytes;
        // False for input without a final byte: a lone 0x80, no bytes at all, and eleven 0x80 in a
        // row.
        bool ok;
        uint64_t value;
    } const cases[] = {
        {{0x00}, true, 0},
        {{0x7f}, true, 127},
        {{0x80, 0x00}, true, 128},
        {{0x80, 0x7f}, true, 255},
        {{0xff, 0x7f}, true, 16511},
        {{0x80}, false, 0},
        {{}, false, 0},
        {std::vector<unsigned char>(11, 0x80), false, 0},
    };
    for (auto const& c : cases) {
        unsigned char const* p = c.bytes.data();
        uint64_t value = 0;
        bool const ok = zgit::read_varint(&p, c.bytes.data() + c.bytes.size(), &value);
        EXPECT_EQ(ok, c.ok) << c.bytes.size();
        if (ok) {
            EXPECT_EQ(value, c.value);
            // The pointer must stop right behind the last byte used, since a caller reads the next
            // field from there. After a failure neither the pointer nor the value is checked.
            EXPECT_EQ(p, c.bytes.data() + c.bytes.size());
        }
    }
}

}  // namespace
