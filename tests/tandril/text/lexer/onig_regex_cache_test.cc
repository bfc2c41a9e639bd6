// The compile cache of a syntax's Oniguruma regexes: one compile per text
// and flags, and a bound on those made while lexing.

#include <gtest/gtest.h>

#include <string>

#include "tandril/text/lexer/onig_regex_cache.h"
#include "tests/core/core_environment.h"

namespace {

testing::Environment* const core_ready = testing::AddGlobalTestEnvironment(new core_environment);

TEST(onig_regex_cache, each_text_and_flags_compile_once) {
    onig_regex_cache cache;
    uint64_t const before = onig_regex_compile_count();
    onig_regex const plain = cache.find("a+", 0, false).value();
    onig_regex const again = cache.find("a+", 0, true).value();
    onig_regex const refusing = cache.find("a+", onig_refuse_empty, true).value();
    EXPECT_EQ(again.holder.get(), plain.holder.get());
    EXPECT_NE(refusing.holder.get(), plain.holder.get());
    EXPECT_TRUE(onig_regex_refuses_empty(refusing));
    EXPECT_FALSE(onig_regex_refuses_empty(plain));
    EXPECT_EQ(onig_regex_compile_count() - before, 2u);
    // A regex the library refuses is asked again: only compiles are kept.
    EXPECT_FALSE(cache.find("(a", 0, true).ok());
    EXPECT_FALSE(cache.find("(a", 0, true).ok());
    EXPECT_EQ(onig_regex_compile_count() - before, 4u);
    EXPECT_EQ(cache.lex_time_count(), 1u);
}

// Lex-time texts are dropped together at the bound; the grammar's own stay,
// and a regex handed out stays usable after it is dropped.
TEST(onig_regex_cache, lex_time_compiles_are_bounded) {
    onig_regex_cache cache;
    cache.lex_time_limit = 3;
    onig_regex const own = cache.find("x", 0, false).value();
    onig_regex const first = cache.find("t0", 0, true).value();
    for (int i = 1; i < 20; ++i) {
        ASSERT_TRUE(cache.find("t" + std::to_string(i), 0, true).ok());
        EXPECT_LE(cache.lex_time_count(), 3u);
    }
    uint64_t const before = onig_regex_compile_count();
    EXPECT_EQ(cache.find("x", 0, true).value().holder.get(), own.holder.get());
    EXPECT_EQ(onig_regex_compile_count(), before);
    onig_regex const remade = cache.find("t0", 0, true).value();
    EXPECT_EQ(onig_regex_compile_count(), before + 1);
    EXPECT_NE(remade.holder.get(), first.holder.get());
    std::u32string const text = U"at0";
    onig_match match;
    result<bool> found = search_onig_regex(text.data(), text.data() + text.size(), text.data(), text.data() + text.size(),
                                           &match, first);
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(found.value());
    EXPECT_EQ(onig_capture_begin(match, 0), text.data() + 1);
}

}  // namespace
