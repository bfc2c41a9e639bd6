// The direct code point -> byte tables against the pages' byte -> code point
// tables: every character a byte decodes to is written by its lowest such
// byte, and nothing else is written.

#include "core/code_page.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

namespace {

char32_t decode_byte(code_page const& page, int byte) {
    if (page.high_half_only) return byte < 0x80 ? char32_t(byte) : page.to_unicode[size_t(byte - 0x80)];
    return page.to_unicode[size_t(byte)];
}

TEST(code_page_reverse_table, inverts_each_pages_decoding) {
    for (text_encoding code = 1; code <= 31; ++code) {
        SCOPED_TRACE(code);
        code_page const& page = *code_page_of(code);
        std::map<char32_t, int> lowest_byte;
        for (int byte = 255; byte >= 0; --byte)
            if (char32_t const cp = decode_byte(page, byte); cp != 0xFFFD) lowest_byte[cp] = byte;

        code_page_reverse_table const& table = reverse_table_of(page);
        int mismatches = 0;
        for (char32_t cp = 0; cp < 0x10010 && mismatches < 5; ++cp) {
            auto const found = lowest_byte.find(cp);
            bool const written = found != lowest_byte.end();
            int const byte = written ? found->second : 0;
            if (table.writes(cp) != written || table.byte_of(cp) != byte) {
                ++mismatches;
                ADD_FAILURE() << "U+" << std::hex << unsigned(cp) << ": writes " << table.writes(cp) << " byte "
                              << unsigned(table.byte_of(cp)) << ", expected " << written << " byte " << byte;
            }
        }
        EXPECT_TRUE(table.writes(0));
        for (char32_t cp : {0xFFFDu, 0x10000u, 0x110000u, 0xFFFFFFFFu}) {
            EXPECT_FALSE(table.writes(cp)) << std::hex << unsigned(cp);
            EXPECT_EQ(table.byte_of(cp), 0) << std::hex << unsigned(cp);
        }
    }
}

// Threads that ask for the same pages at once must all get the one table,
// fully built.
TEST(code_page_reverse_table_threads, first_use_from_many_threads_builds_one_table) {
    constexpr int thread_count = 8;
    std::vector<std::vector<code_page_reverse_table const*>> seen(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t)
        threads.emplace_back([&seen, t] {
            for (text_encoding code = 31; code >= 1; --code) seen[t].push_back(&reverse_table_of(*code_page_of(code)));
        });
    for (std::thread& thread : threads) thread.join();
    for (int t = 1; t < thread_count; ++t) EXPECT_EQ(seen[t], seen[0]);
    // Windows 1252 writes the euro sign as 0x80.
    EXPECT_EQ(seen[0][31 - encoding_windows_1252]->byte_of(0x20AC), 0x80);
}

}  // namespace
