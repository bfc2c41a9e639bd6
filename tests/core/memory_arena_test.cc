#include "core/memory_arena.h"

#include <malloc.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// Fills n bytes, so the sanitizer build catches a block that is too small.
char* fill(void* p, unsigned long n, char c) {
    std::memset(p, c, n);
    return static_cast<char*>(p);
}

TEST(memory_arena, allocations_follow_each_other) {
    memory_arena arena(4096);
    char* a = fill(arena.alloc(3), 3, 'a');
    char* b = fill(arena.alloc(5), 5, 'b');
    char* c = fill(arena.alloc(0), 0, 'c');
    char* d = fill(arena.alloc(1), 1, 'd');
    EXPECT_EQ(b, a + 3);  // no alignment
    EXPECT_EQ(c, b + 5);
    EXPECT_EQ(d, c);
    EXPECT_EQ(std::string(a, 9), "aaabbbbbd");
}

TEST(memory_arena, aligned_allocations) {
    memory_arena arena(4096);
    arena.alloc(1);
    for (unsigned long align : {2ul, 4ul, 8ul, 16ul, 64ul, 256ul}) {
        void* p = arena.alloc(align, 24);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u) << align;
        fill(p, 24, 'x');
        arena.alloc(1);
    }
    // The first allocation of a fresh block is aligned too.
    memory_arena fresh(100);
    void* p = fresh.alloc(4096, 10);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 4096, 0u);
    fill(p, 10, 'y');
}

TEST(memory_arena, large_request_gets_a_block_of_its_own_size) {
    memory_arena arena(4096);
    char* big = fill(arena.alloc(5000), 5000, 'b');
    unsigned long usable = malloc_usable_size(big - 8);
    EXPECT_GE(usable, 5008u);
    // Whatever slack the allocator gave the block is used before a new one.
    if (usable > 5008 && std::getenv("MALLOC_CHECK_") == nullptr) {
        EXPECT_EQ(fill(arena.alloc(usable - 5008), usable - 5008, 's'), big + 5000);
    }
    // The next block is 4096 again: blocks made with one size do not grow.
    char* a = fill(arena.alloc(4000), 4000, 'a');
    EXPECT_GE(arena.allocated_bytes(), 5008u + 4096u);
    EXPECT_EQ(big[4999], 'b');
    EXPECT_EQ(a[3999], 'a');
}

TEST(memory_arena, remainder_of_a_block_is_used_while_it_fits) {
    memory_arena arena(4096);
    char* a = fill(arena.alloc(3000), 3000, 'a');
    char* b = fill(arena.alloc(1000), 1000, 'b');
    EXPECT_EQ(b, a + 3000);
    char* c = fill(arena.alloc(2000), 2000, 'c');  // does not fit behind b
    EXPECT_NE(c, b + 1000);
    char* d = fill(arena.alloc(10), 10, 'd');
    EXPECT_EQ(d, c + 2000);
}

TEST(memory_arena, allocated_bytes_counts_every_block) {
    memory_arena arena(1000);
    EXPECT_EQ(arena.allocated_bytes(), 0u);
    std::vector<char*> firsts;
    for (int i = 0; i < 5; ++i) firsts.push_back(static_cast<char*>(arena.alloc(900)));
    unsigned long expected = 0;
    for (char* p : firsts) expected += malloc_usable_size(p - 8);
    EXPECT_EQ(arena.allocated_bytes(), expected);
    arena.clear();
    EXPECT_EQ(arena.allocated_bytes(), 0u);
    // Clearing keeps the block size.
    char* a = static_cast<char*>(arena.alloc(900));
    EXPECT_EQ(arena.allocated_bytes(), malloc_usable_size(a - 8));
}

TEST(memory_arena, move_takes_the_blocks) {
    memory_arena source;
    source.set_block_size(512, 8192);
    char* a = fill(source.alloc(10), 10, 'a');
    memory_arena moved(std::move(source));
    EXPECT_EQ(source.allocated_bytes(), 0u);
    EXPECT_EQ(static_cast<char*>(moved.alloc(1)), a + 10);  // cursor moved too
    EXPECT_EQ(a[9], 'a');

    memory_arena assigned(64);
    fill(assigned.alloc(40), 40, 'z');
    assigned = std::move(moved);
    EXPECT_EQ(static_cast<char*>(assigned.alloc(1)), a + 11);
    EXPECT_EQ(moved.allocated_bytes(), 0u);

    // The source can be used again, with its own block sizes.
    fill(moved.alloc(100), 100, 'm');
    EXPECT_GT(moved.allocated_bytes(), 0u);
}

TEST(memory_arena, attach_into_an_empty_arena_continues_in_its_block) {
    memory_arena other(4096);
    char* a = fill(other.alloc(100), 100, 'a');
    memory_arena arena(256);
    arena.attach(std::move(other));
    EXPECT_EQ(other.allocated_bytes(), 0u);
    EXPECT_EQ(static_cast<char*>(arena.alloc(8)), a + 100);
    EXPECT_EQ(a[99], 'a');
}

TEST(memory_arena, attach_keeps_the_current_block) {
    memory_arena arena(4096);
    char* mine = fill(arena.alloc(100), 100, 'm');
    memory_arena other(1024);
    std::vector<char*> theirs;
    for (int i = 0; i < 4; ++i) theirs.push_back(fill(other.alloc(1000), 1000, char('0' + i)));
    unsigned long total = arena.allocated_bytes() + other.allocated_bytes();

    arena.attach(std::move(other));
    EXPECT_EQ(arena.allocated_bytes(), total);
    EXPECT_EQ(other.allocated_bytes(), 0u);
    EXPECT_EQ(static_cast<char*>(arena.alloc(1)), mine + 100);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(theirs[i][999], char('0' + i));

    // Attaching an arena without blocks changes nothing.
    memory_arena empty(64);
    arena.attach(std::move(empty));
    EXPECT_EQ(arena.allocated_bytes(), total);
    // Clearing frees every block, attached ones included (the leak checker
    // of the sanitizer build sees any that are lost).
    arena.clear();
    EXPECT_EQ(arena.allocated_bytes(), 0u);
}

TEST(memory_arena, a_lender_goes_on_in_the_rest_of_its_block) {
    memory_arena arena(4096);
    fill(arena.alloc(100), 100, 'm');
    memory_arena lender(1024);
    char* a = fill(lender.alloc(100), 100, 'a');
    unsigned long const total = arena.allocated_bytes() + lender.allocated_bytes();

    arena.attach_lending_rest(&lender);
    EXPECT_EQ(arena.allocated_bytes(), total);
    EXPECT_EQ(lender.allocated_bytes(), 0u);
    // The lender fills the rest of the block it gave away, then makes its own.
    char* b = fill(lender.alloc(100), 100, 'b');
    EXPECT_EQ(b, a + 100);
    char* c = fill(lender.alloc(2000), 2000, 'c');
    EXPECT_EQ(lender.allocated_bytes(), malloc_usable_size(c - 8));
    // Each block has one owner: clearing the lender leaves the lent block
    // to the arena (the sanitizer build sees a block freed twice or lost).
    lender.clear();
    EXPECT_EQ(std::string(a, 3) + std::string(b + 97, 3), "aaabbb");
    arena.clear();
}

TEST(memory_arena, an_arena_without_blocks_takes_none_of_a_lent_rest) {
    memory_arena lender(1024);
    char* a = fill(lender.alloc(100), 100, 'a');
    memory_arena arena(4096);
    arena.attach_lending_rest(&lender);
    char* mine = fill(arena.alloc(100), 100, 'm');
    char* theirs = fill(lender.alloc(100), 100, 'b');
    EXPECT_EQ(theirs, a + 100);
    EXPECT_TRUE(mine + 100 <= a || a + 1024 <= mine) << "the arena allocated in the lent block";
    EXPECT_EQ(std::string(a + 99, 2) + mine[0], "abm");
    EXPECT_EQ(arena.allocated_bytes(), malloc_usable_size(a - 8) + malloc_usable_size(mine - 8));
}

TEST(memory_arena, copy_setup_takes_both_sizes) {
    memory_arena model;
    model.set_block_size(1024, 4096);
    memory_arena arena(1);
    arena.copy_setup_from(model);
    EXPECT_EQ(model.allocated_bytes(), 0u);
    // A 1-byte block size would need a new block per allocation; with the
    // copied sizes these share the first block.
    char* a = static_cast<char*>(arena.alloc(100));
    EXPECT_EQ(static_cast<char*>(arena.alloc(100)), a + 100);
}

TEST(dupstr, copies_into_the_arena) {
    memory_arena arena(256);
    std::string text = "a\0b"s;
    substring copy = dupstr(text, &arena);
    EXPECT_EQ(copy, substring(text));
    EXPECT_NE(copy.begin, text.data());

    char const* c = dupcstr(text, &arena);
    EXPECT_EQ(std::string(c, 4), "a\0b\0"s);
    EXPECT_STREQ(dupcstr("plain", &arena), "plain");
}

TEST(dupstr, empty_input) {
    memory_arena arena(256);
    substring copy = dupstr(substring(), &arena);
    EXPECT_EQ(copy.begin, nullptr);
    EXPECT_EQ(copy.end, nullptr);
    EXPECT_EQ(dupstr("", &arena).length(), 0u);
    EXPECT_EQ(arena.allocated_bytes(), 0u);  // nothing allocated

    char const* c = dupcstr(substring(), &arena);
    EXPECT_EQ(c[0], '\0');
    // It took exactly one byte.
    EXPECT_EQ(static_cast<char const*>(arena.alloc(1)), c + 1);
}

}  // namespace
