#pragma once
// The library's structural checks of a token storage with the lazy totals
// brought up to date, and the helpers the storage tests share.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/string_buffer.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/storage/check_token_storage.h"
#include "tandril/text/token/storage/token_storage.h"

namespace token_storage_check {

// UTF-8 and UTF-16 lengths through the core's converters, an implementation
// independent of the storage's counting.
inline text_counts counted_by_converters(char32_t const* begin, char32_t const* end) {
    text_counts c;
    c.characters = end - begin;
    c.utf8 = static_cast<int64_t>(convert_utf32_to_utf8(u32substring(begin, end)).size());
    string_buffer units;
    c.utf16 = static_cast<int64_t>(convert_utf32_to_utf16(u32substring(begin, end), &units).length() / 2);
    return c;
}

// The tree's rules, and the count index's once brought up to date.
inline std::string check_tree(token_block_tree const& tree) {
    std::string problem = check_token_block_tree(tree);
    if (!problem.empty()) return problem;
    const_cast<token_block_tree&>(tree).totals();
    if (tree.index.totals_stale()) return "count index still stale after an update";
    return check_token_block_tree(tree);
}

// The storage's rules, and each block's text_node_offset against the own
// counts of the blocks before it.
inline std::string check(TokenStorage const& storage) {
    std::string problem = check_token_storage(storage);
    if (!problem.empty()) return problem;
    problem = check_tree(storage.blocks());
    if (!problem.empty()) return problem;
    int64_t offset = 0;
    for (TokenBlock const* b = storage.blocks().first; b; b = b->next) {
        if (storage.text_node_offset(b) != offset) return "text_node_offset is wrong";
        offset += b->own.characters;
    }
    return {};
}

inline std::u32string text_of(TokenStorage const& storage) {
    std::vector<u32substring> texts;
    storage.all_run_texts(&texts);
    std::u32string text;
    for (u32substring t : texts) text.append(t.begin, t.end);
    return text;
}

// Tests of the storage run after the program's start-up (hashing needs it).
class storage_test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_core(); }

    SP<SyntaxHandle> syntax{new SyntaxHandle("Packages/Test/Test.corvane-syntax", "Test")};
    ScopeNameTable scopes;
    ScopeName const* plain = scopes.intern(substring("text.plain"));
    ScopeName const* keyword = scopes.intern(substring("source.test keyword"));

    LexedToken token(std::u32string const& text, ScopeName const* scope = nullptr, lexer_context context = nullptr) {
        kept.push_back(std::make_unique<std::u32string>(text));
        LexedToken t;
        t.characters = u32substring(*kept.back());
        t.scope = scope ? scope : plain;
        t.context = context;
        return t;
    }

    // A new storage holding the tokens as runs, without lexing.
    std::unique_ptr<TokenStorage> storage_with(std::vector<LexedToken> const& tokens) {
        auto storage = std::make_unique<TokenStorage>(syntax);
        storage->add_tokens(storage->blocks().first, 0, tokens.data(), tokens.size());
        return storage;
    }

private:
    std::vector<std::unique_ptr<std::u32string>> kept;
};

}  // namespace token_storage_check
