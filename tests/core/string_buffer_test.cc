/*
 * These tests pin down how the string buffer stores its bytes: in 512 bytes inside the object at
 * first, then in a heap block once content or terminator no longer fits. They watch the data
 * pointer and the capacity to see when a move happens, and compare content by length so that zero
 * bytes count. The later tests cover appending, copying out, giving up the heap block and building
 * strings in the buffer.
 */
#include "core/string_buffer.h"

#include <malloc.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

#include "core/memory_arena.h"

namespace {

using namespace std::string_literals;

// Inline means that data points into the object itself, so comparing it with the object's own
// address range is enough.
bool is_inline(string_buffer const& b) {
    auto const* self = reinterpret_cast<char const*>(&b);
    return b.data >= self && b.data < self + sizeof b;
}

// Capacities follow the allocator's usable size unless MALLOC_CHECK_ asks
// for exact sizes; those are checked in allocated_size_test.cc.
bool usable_sizes() { return std::getenv("MALLOC_CHECK_") == nullptr; }

// Copies by length, because the buffer may hold zero bytes and need not be terminated.
std::string content(string_buffer const& b) { return std::string(b.data, b.length); }

TEST(string_buffer, starts_inline_and_empty) {
    string_buffer b;
    EXPECT_EQ(b.length, 0u);
    EXPECT_EQ(b.capacity, 512u);
    EXPECT_TRUE(is_inline(b));
}

TEST(string_buffer, stays_inline_while_the_terminator_fits) {
    string_buffer b;
    // 511 bytes plus the terminator fill the 512 exactly, so c_str() must not move the content.
    std::string text(511, 'x');
    b.append(text.data(), text.size());
    EXPECT_TRUE(is_inline(b));
    EXPECT_EQ(b.c_str()[511], '\0');
    EXPECT_TRUE(is_inline(b));
    b += 'y';  // 512 bytes fill the inline storage exactly
    EXPECT_TRUE(is_inline(b));
    b.add_terminator();  // the terminator needs byte 513
    EXPECT_FALSE(is_inline(b));
    EXPECT_EQ(b.length, 512u);
    EXPECT_GE(b.capacity, 1024u);
    EXPECT_EQ(content(b), text + "y");
}

TEST(string_buffer, grows_by_doubling_and_keeps_the_content) {
    // The fixed seed makes each run append the same pieces, so a failure can be repeated.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> byte(0, 255), chunk(0, 700);
    string_buffer b;
    std::string expected;
    while (expected.size() < 200000) {
        std::string piece(chunk(rng), '\0');
        for (char& c : piece) c = char(byte(rng));
        unsigned long before = b.capacity;
        b.append(piece);
        expected += piece;
        if (b.capacity != before) {
            // The first doubling of the old capacity that holds the content
            // and a terminator.
            unsigned long doubled = before;
            while (doubled < expected.size() + 1) doubled *= 2;
            EXPECT_GE(b.capacity, doubled);
            if (usable_sizes()) {
                EXPECT_EQ(b.capacity, malloc_usable_size(b.data));
            }
        }
        ASSERT_EQ(b.length, expected.size());
    }
    EXPECT_EQ(content(b), expected);
}

TEST(string_buffer, uses_the_slack_before_regrowing) {
    string_buffer b;
    b.reserve_exact(1000);
    char* block = b.data;
    unsigned long capacity = b.capacity;
    // Stops one byte short of the capacity, leaving the last one for the terminator.
    EXPECT_GE(capacity, 1000u);
    // Fill every usable byte but the terminator's, then terminate.
    while (b.length + 1 < capacity) b += 'a';
    b.c_str();
    EXPECT_EQ(b.data, block);
    EXPECT_EQ(b.capacity, capacity);
    // Takes the byte the terminator used. The buffer is now full without growing, and only the
    // next c_str() needs a new block.
    b += 'a';
    EXPECT_EQ(b.length, capacity);
    b.c_str();
    EXPECT_GT(b.capacity, capacity);
}

TEST(string_buffer, resize_grows_to_the_size_asked) {
    string_buffer b;
    b = substring("keep");
    b.resize(3000);
    EXPECT_EQ(b.length, 3000u);
    EXPECT_GE(b.capacity, 3000u);
    EXPECT_LT(b.capacity, 4096u);  // not the doubling of 512
    EXPECT_EQ(std::string(b.data, 4), "keep");
    // Shrinking only lowers the length. The capacity stays, so the buffer can grow again without a
    // new block.
    b.resize(2);
    EXPECT_EQ(content(b), "ke");
    EXPECT_GE(b.capacity, 3000u);
}

TEST(string_buffer, reserving_less_keeps_the_block) {
    string_buffer b;
    b.resize(5000);
    char* block = b.data;
    unsigned long capacity = b.capacity;
    // Both reserve calls must leave block, capacity and length alone when the buffer already has
    // the room.
    b.reserve_exact(100);
    b.reserve_impl(100);
    EXPECT_EQ(b.data, block);
    EXPECT_EQ(b.capacity, capacity);
    EXPECT_EQ(b.length, 5000u);
}

TEST(string_buffer, appends) {
    string_buffer b;
    b.append("ab", 2);
    b.append(substring("c\0d"s));
    b += 'e';
    b.append(substring());
    b.append("x", 0);
    std::string text = "zz";
    b.append(substring(text.data() + 2, text.data()));  // inverted: nothing
    EXPECT_EQ(content(b), "abc\0de"s);

    b = substring("new");
    EXPECT_EQ(content(b), "new");
    b = substring();
    EXPECT_EQ(b.length, 0u);

    b.append_lower("MiXeD \xc3\x84 [Z]");
    EXPECT_EQ(content(b), "mixed \xc3\x84 [z]");  // only A-Z change

    substring pieces[] = {"one", substring(), " two", "", " three"};
    // Setting the length to zero is enough to empty the buffer; the block is kept.
    b.length = 0;
    b.append_strings(pieces, 5);
    EXPECT_EQ(content(b), "one two three");
}

TEST(string_buffer, append_of_its_own_content_survives_growth) {
    string_buffer b;
    b = substring(std::string(400, 'q') + "tail");
    // The source lies in the buffer's own storage, so growth must not release the old bytes before
    // they are copied. Each pass doubles the content: 404 bytes become 404 * 32 = 12928 after
    // five.
    for (int i = 0; i < 5; ++i) b.append(substring(b.data, b.data + b.length));
    EXPECT_EQ(b.length, 404u * 32);
    std::string unit = std::string(400, 'q') + "tail";
    std::string expected;
    for (int i = 0; i < 32; ++i) expected += unit;
    EXPECT_EQ(content(b), expected);
}

TEST(string_buffer, terminator_is_not_counted) {
    string_buffer b;
    b = substring("abc");
    // Puts a wrong byte where the terminator belongs, so the check below cannot pass on a zero
    // that was there by chance.
    b.data[3] = 'x';
    b.add_terminator();
    EXPECT_EQ(b.length, 3u);
    EXPECT_EQ(b.data[3], '\0');
    EXPECT_STREQ(b.c_str(), "abc");
    EXPECT_EQ(b.str(), "abc");
}

TEST(string_buffer, copies_out) {
    string_buffer b;
    b = substring("a\0b"s);
    std::string out = "old";
    b.copy_to(&out);
    EXPECT_EQ(out, "a\0b"s);
    std::ostringstream stream;
    stream << b;
    EXPECT_EQ(stream.str(), "a\0b"s);

    memory_arena arena(256);
    // The copy lives in the arena, so changing the buffer afterwards must not affect it.
    substring copy = b.copy_to(&arena);
    EXPECT_EQ(copy, substring("a\0b"s));
    EXPECT_NE(copy.begin, b.data);
    b = substring("changed");
    EXPECT_EQ(copy, substring("a\0b"s));
}

TEST(string_buffer, clear_and_release_returns_inline) {
    string_buffer b;
    b.resize(10000);
    EXPECT_FALSE(is_inline(b));
    b.clear_and_release();
    EXPECT_TRUE(is_inline(b));
    EXPECT_EQ(b.capacity, 512u);
    EXPECT_EQ(b.length, 0u);
    b = substring("again");
    EXPECT_EQ(content(b), "again");
}

// A heap block changes hands without a copy. The caller then owns it and must release it with
// free, while the buffer is back to its inline storage.
TEST(string_buffer, detach_hands_over_the_heap_block) {
    string_buffer b;
    b.resize(2000);
    b.data[0] = 'h';
    char* block = b.data;
    char* detached = b.detach_and_clear();
    EXPECT_EQ(detached, block);
    EXPECT_EQ(detached[0], 'h');
    EXPECT_TRUE(is_inline(b));
    EXPECT_EQ(b.capacity, 512u);
    EXPECT_EQ(b.length, 0u);
    std::free(detached);
}

// Inline bytes are part of the object and cannot be given away, so they are copied to a heap block
// that the caller can free in the same way.
TEST(string_buffer, detach_copies_inline_content) {
    string_buffer b;
    b = substring("hello");
    char* detached = b.detach_and_clear();
    ASSERT_NE(detached, nullptr);
    EXPECT_FALSE(detached >= reinterpret_cast<char*>(&b) && detached < reinterpret_cast<char*>(&b) + sizeof b);
    EXPECT_GE(malloc_usable_size(detached), 5u);
    // Reads by length, as detaching is not shown to add a terminator.
    EXPECT_EQ(std::string(detached, 5), "hello");
    EXPECT_EQ(b.length, 0u);
    EXPECT_TRUE(is_inline(b));
    std::free(detached);
}

TEST(string_buffer, concat_replaces_the_content) {
    string_buffer b;
    b = substring("old content");
    // The result refers to the buffer's own bytes, so it holds only until the buffer changes
    // again; each check uses it before the next call.
    EXPECT_EQ(concat(&b, "a", "b"), substring("ab"));
    EXPECT_EQ(concat(&b, "a", substring(), "c"), substring("ac"));
    substring all = concat(&b, "path", "/", "to", ".txt");
    EXPECT_EQ(all, substring("path/to.txt"));
    EXPECT_EQ(all.begin, b.data);
    EXPECT_EQ(b.length, 11u);
    std::string big(3000, 'x');
    EXPECT_EQ(concat(&b, big, big).length(), 6000u);
}

}  // namespace
