// Matching with a scratch the caller keeps allocates nothing once the
// scratch has grown: every allocation of the test program is counted.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tandril/text/lexer/selector_set.h"
#include "tests/support/counting_allocator.h"

using test_support::allocations;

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
