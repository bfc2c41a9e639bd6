// The reply of an indexing worker and the records the storage keeps: golden
// bytes of the empty reply and of a record with symbols, the channel names,
// and stored values read back whole, cut short or never stored.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/string_buffer.h"
#include "index/crawl_storage.h"
#include "index/index_records.h"
#include "index/worker_protocol.h"
#include "tests/support/hex_text.h"

namespace {

using test_support::hex_text;

// Builds the string from a pointer range, so the zero bytes that fill these records are kept; a C
// string would end at the first one.
std::string bytes_of(binary_output_stream const& out) { return std::string(out.begin, out.end); }

// A storage in memory, for the readers.
class map_storage final : public crawl_storage {
public:
    substring path() const override { return "memory"; }
    bool is_available() override { return true; }
    // Scans in insertion order and stops at the first match, so putting a key again would leave
    // the older value in view. On a miss the caller's buffer is left as it was.
    bool get(substring key, string_buffer* value) override {
        for (auto const& [k, v] : entries)
            if (substring(k) == key) {
                // Callers reuse one buffer for several reads, so the previous value must go before
                // this one is appended.
                value->resize(0);
                value->append(substring(v));
                return true;
            }
        return false;
    }
    bool put(substring key, substring value) override {
        // Both sides are copied into owned strings because callers pass temporaries, such as a
        // substr of a record, that are gone after the call.
        entries.emplace_back(key.str(), value.str());
        return true;
    }
    void remove(substring) override {}

    std::vector<std::pair<std::string, std::string>> entries;
};

// The total is two 4-byte lengths, then 32 bytes (size, time and stamp at 8 each, syntax hash and
// symbol count at 4 each), then 3 bytes for the word table: 8 + 32 + 3 = 43. Numbers are stored
// low byte first.
TEST(worker_protocol, the_empty_reply_is_43_bytes_with_lengths_32_and_3) {
    binary_output_stream out;
    write_empty_reply(out, 0, 0x01d9aabbccddeeffull, 0x1122334455667707ull);
    std::string const reply = bytes_of(out);
    ASSERT_EQ(reply.size(), 43u);
    EXPECT_EQ(hex_text(reply),
              "20000000" "03000000"                              // len1 32, len2 3
              "0000000000000000" "ffeeddccbbaad901"              // size 0, time
              "0777665544332211" "00000000" "00000000"           // stamp, syntax hash 0, no symbols
              "000000");                                         // the empty word table
    substring section1, section2;
    ASSERT_TRUE(split_reply(reply, &section1, &section2));
    EXPECT_EQ(section1.length(), 32u);
    // The count is passed explicitly because a literal of zero bytes would convert to an empty
    // string.
    EXPECT_EQ(section2, substring(std::string(3, '\0')));
}

// A symbol takes 20 bytes plus its name: row, column, name length and syntax hash at 4 each, flags
// at 2, then two single bytes. The names here take 5 bytes and 1, so the first section is 32 + 25
// + 21 = 78, or 0x4e.
TEST(worker_protocol, a_record_with_symbols_in_the_order_given) {
    std::vector<index_symbol_record> records(2);
    // "café" at row 2, column 4 (characters, not bytes).
    records[0] = {2, 4, "caf\xc3\xa9", 0xa1b2c3d4, 0, 3, 'f'};
    records[1] = {7, 0, "x", 0, symbol_reference_flag, 7, 'v'};
    binary_output_stream out;
    begin_reply(out);
    write_file_identity(out, 10, 20);
    // The suffixes choose the width written: 8 bytes for the stamp, 4 for the syntax hash.
    out << 30ul << 0x55u;
    write_symbol_records(out, records);
    // The lengths stand at the front but are known only once the sections are written, so the end
    // of the first is kept for finish_reply.
    unsigned long const section1_end = end_reply_section1(out);
    out << static_cast<unsigned char>(0) << static_cast<unsigned char>(0) << static_cast<unsigned char>(0);
    finish_reply(out, section1_end);
    std::string const reply = bytes_of(out);
    EXPECT_EQ(hex_text(reply),
              "4e000000" "03000000"
              "0a00000000000000" "1400000000000000" "1e00000000000000" "55000000" "02000000"
              "02000000" "04000000" "05000000" "636166c3a9" "d4c3b2a1" "0000" "03" "66"
              "07000000" "00000000" "01000000" "78" "00000000" "0100" "07" "76"
              "000000");

    substring section1, section2;
    ASSERT_TRUE(split_reply(reply, &section1, &section2));
    file_record_header const header = decode_file_record_header(section1);
    EXPECT_EQ(header.size, 10u);
    EXPECT_EQ(header.mtime, 20u);
    EXPECT_EQ(header.stamp, 30u);
    EXPECT_EQ(header.syntax_hash, 0x55u);
    std::vector<index_symbol_record> read;
    EXPECT_EQ(decode_file_record(section1, &read), 0x55u);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, substring("caf\xc3\xa9"));
    EXPECT_EQ(read[0].column, 4);
    EXPECT_EQ(read[0].syntax_hash, 0xa1b2c3d4u);
    EXPECT_EQ(read[1].flags, symbol_reference_flag);
    EXPECT_EQ(read[1].letter, 'v');
}

TEST(worker_protocol, replies_whose_lengths_do_not_add_up_are_refused) {
    binary_output_stream out;
    write_empty_reply(out, 1, 2, 3);
    std::string const reply = bytes_of(out);
    substring a, b;
    // One byte short, one byte over, cut inside the second length, and empty.
    for (std::string const& damaged : {reply.substr(0, 42), reply + "x", reply.substr(0, 7), std::string()})
        EXPECT_FALSE(split_reply(damaged, &a, &b)) << damaged.size();
    std::string huge = reply;
    // This is the high byte of the first length, which turns 32 into 0xff000020, far past the end
    // of the reply.
    huge[3] = '\xff';
    EXPECT_FALSE(split_reply(huge, &a, &b));
}

TEST(worker_protocol, channel_names_carry_the_editor_job_and_slot) {
    EXPECT_EQ(crawl_request_channel_name(4242, 3, 0), "4242crawl3s0");
    EXPECT_EQ(crawl_reply_channel_name(4242, 3, 0), "4242crawl3r0");
    EXPECT_EQ(crawl_reply_channel_name(4294967295u, 12, 15), "4294967295crawl12r15");
}

TEST(worker_protocol, keys_of_a_file_and_its_word_table) {
    EXPECT_EQ(word_table_key("/p/a.py"), "/p/a.py:findex");
}

// A stored record is the first section of a reply without the two lengths in front.
std::string record_of(std::vector<index_symbol_record> const& records) {
    binary_output_stream out;
    write_file_identity(out, 1, 2);
    out << 3ul << 9u;
    write_symbol_records(out, records);
    return bytes_of(out);
}

TEST(worker_protocol, stored_records_cut_short_read_as_zeros_and_clipped_names) {
    std::string const whole = record_of({{1, 2, "alpha", 5, 0, 3, 'f'}, {3, 4, "beta", 6, 1, 7, 'v'}});
    map_storage storage;
    storage.put("/whole", whole);
    storage.put("/after_count", record_of({}));
    // Cut inside the first name: the rest of the first record reads as 0.
    storage.put("/cut", whole.substr(0, 32 + 12 + 2));
    // Ten bytes hold the whole size field and the first two bytes of the time.
    storage.put("/short", whole.substr(0, 10));

    string_buffer value;
    uint32_t hash = 0;
    std::vector<index_symbol_record> records;
    ASSERT_TRUE(read_file_record(storage, "/whole", &value, &hash, &records));
    EXPECT_EQ(hash, 9u);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].name, substring("beta"));

    // Starts with three blank records to show that a successful read replaces what the vector
    // held.
    records.assign(3, {});
    ASSERT_TRUE(read_file_record(storage, "/after_count", &value, &hash, &records));
    EXPECT_TRUE(records.empty());

    records.clear();
    ASSERT_TRUE(read_file_record(storage, "/cut", &value, &hash, &records));
    // The record claims two symbols, but only 14 bytes follow the 32-byte header. The first name
    // claims 5 bytes and gets the 2 that are left.
    ASSERT_EQ(records.size(), 1u) << "the count is held to what the bytes can start";
    EXPECT_EQ(records[0].row, 1);
    EXPECT_EQ(records[0].name, substring("al"));
    EXPECT_EQ(records[0].syntax_hash, 0u);
    EXPECT_EQ(records[0].letter, 0);

    records.clear();
    ASSERT_TRUE(read_file_record(storage, "/short", &value, &hash, &records));
    // A short record still counts as found, so the hash of 9 from the earlier reads is overwritten
    // with 0.
    EXPECT_EQ(hash, 0u);
    EXPECT_TRUE(records.empty());
    file_record_header header;
    ASSERT_TRUE(read_file_record_header(storage, "/short", &header));
    EXPECT_EQ(header.size, 1u);
    // The two bytes present would give 2 if they were used, so 0 shows that a partial field is
    // dropped whole.
    EXPECT_EQ(header.mtime, 0u) << "a field that runs past the end reads as 0";
    EXPECT_EQ(header.stamp, 0u);
}

// The 32-byte header is complete and nothing follows it, so no symbol can start, whatever the
// count says. Sizing the vector from the count alone would ask for over four billion records.
TEST(worker_protocol, a_count_the_bytes_cannot_hold_asks_for_nothing_more) {
    binary_output_stream out;
    write_file_identity(out, 1, 2);
    out << 3ul << 9u << 0xffffffffu;
    map_storage storage;
    storage.put("/p", bytes_of(out));
    string_buffer value;
    uint32_t hash = 0;
    std::vector<index_symbol_record> records;
    ASSERT_TRUE(read_file_record(storage, "/p", &value, &hash, &records));
    EXPECT_TRUE(records.empty());
}

// The starting values are nonzero so that an untouched result can be told from a zeroed one, which
// is what a stored but short record gives.
TEST(worker_protocol, paths_never_stored_leave_the_callers_values) {
    map_storage storage;
    file_record_header header;
    header.size = 77;
    header.stamp = 5;
    EXPECT_FALSE(read_file_record_header(storage, "/never", &header));
    EXPECT_EQ(header.size, 77u);
    EXPECT_EQ(header.stamp, 5u);
    string_buffer value;
    uint32_t hash = 41;
    std::vector<index_symbol_record> records(2);
    EXPECT_FALSE(read_file_record(storage, "/never", &value, &hash, &records));
    EXPECT_EQ(hash, 41u);
    EXPECT_EQ(records.size(), 2u);
}

}  // namespace
