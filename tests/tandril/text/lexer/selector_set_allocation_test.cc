// Matching with a scratch the caller keeps allocates nothing once the
// scratch has grown: every allocation of the test program is counted.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "tandril/text/lexer/selector_set.h"

namespace {

std::atomic<unsigned long> allocations{0};

void* counted(std::size_t size) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

}  // namespace

// Every plain form is replaced, so that each allocation is counted and
// freed by its own kind; the aligned forms stay the library's, in pairs.
void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept { return counted(size); }
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::nothrow_t const&) noexcept { std::free(p); }
void operator delete[](void* p, std::nothrow_t const&) noexcept { std::free(p); }

namespace {

TEST(selector_set_allocation, a_kept_context_allocates_nothing_per_match) {
    std::vector<std::string> texts;
    for (char const* text : {"source", "string.quoted", "comment - string", "meta.tag > string", "keyword, storage.type",
                             "source string & -comment", "", "(a"})
        texts.push_back(text);
    SelectorSet set(texts);
    std::vector<std::string> const scopes = {"source.demo string.quoted.demo", "source.demo meta.tag string.quoted",
                                             "text.plain", "", "source.demo comment.line keyword.control"};
    scope_match_context context;
    std::vector<uint64_t> all;
    all.reserve(texts.size());
    uint64_t score = 0;
    // The first round grows the scratch.
    for (std::string const& scope : scopes) {
        set.best_match(substring(scope), &context, &score);
        set.matches(substring(scope), &context);
        set.all_matches(substring(scope), &all, &context);
    }
    unsigned long const before = allocations.load();
    int found = 0;
    for (int round = 0; round < 3; ++round) {
        for (std::string const& scope : scopes) {
            found += set.best_match(substring(scope), &context, &score) >= 0;
            found += set.matches(substring(scope), &context);
            set.all_matches(substring(scope), &all, &context);
            found += static_cast<int>(all.size());
        }
    }
    EXPECT_EQ(allocations.load(), before);
    EXPECT_GT(found, 0);
    // A call given no scratch makes its own.
    set.best_match(substring(scopes[0]), nullptr, &score);
    EXPECT_GT(allocations.load(), before);
}

}  // namespace
