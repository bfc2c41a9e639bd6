#pragma once
// Structural checks of a token storage's block tree, computed from scratch
// from the blocks and runs, and the helpers the storage tests share.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/string_buffer.h"
#include "core/utf_conversions.h"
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

inline text_counts recount_block(TokenBlock const* b) {
    std::u32string text;
    text_counts c;
    for (uint32_t i = 0; i < b->run_count; ++i) {
        TokenRun const* r = b->runs[i];
        text.append(r->characters(), r->length);
        c.line_breaks += r->length && r->characters()[0] == U'\n';
        c.misspellings += __builtin_popcount(r->misspellings);
    }
    text_counts units = counted_by_converters(text.data(), text.data() + text.size());
    c.characters = units.characters;
    c.utf8 = units.utf8;
    c.utf16 = units.utf16;
    return c;
}

// Black height of a subtree, or -1 after recording a problem.
inline int black_height(TokenBlock const* b, std::string* problems) {
    if (!b) return 1;
    if (b->colour == block_red && ((b->left && b->left->colour == block_red) ||
                                   (b->right && b->right->colour == block_red)))
        *problems += "red block with a red child\n";
    if (b->left && b->left->parent != b) *problems += "left child's parent link is wrong\n";
    if (b->right && b->right->parent != b) *problems += "right child's parent link is wrong\n";
    int l = black_height(b->left, problems);
    int r = black_height(b->right, problems);
    if (l != r) *problems += "black heights differ\n";
    return l + (b->colour == block_black ? 1 : 0);
}

inline void in_order(TokenBlock const* b, std::vector<TokenBlock const*>* out) {
    if (!b) return;
    in_order(b->left, out);
    out->push_back(b);
    in_order(b->right, out);
}

// The counts of a subtree from the blocks' own counts, checking on the way
// that each block's subtree counts are the sums of its children's.
inline text_counts check_subtree_sums(TokenBlock const* b, std::string* problems) {
    if (!b) return {};
    text_counts below = check_subtree_sums(b->left, problems) + check_subtree_sums(b->right, problems);
    if (!(b->subtree == below)) *problems += "subtree counts differ from their sums\n";
    return below + b->own;
}

// The rules of the tree alone: red-black balance, links, the in-order chain,
// the dirty flags, and the subtree counts once brought up to date. Empty
// when every rule holds, else one line per broken rule.
inline std::string check_tree(token_block_tree const& tree) {
    std::string problems;
    if (!tree.root || tree.root->parent) return "no root, or the root has a parent\n";
    if (tree.root->colour != block_black) problems += "red root\n";
    black_height(tree.root, &problems);

    std::vector<TokenBlock const*> order;
    in_order(tree.root, &order);
    std::vector<TokenBlock const*> chain;
    TokenBlock const* previous = nullptr;
    for (TokenBlock const* b = tree.first; b; b = b->next) {
        if (b->previous != previous) problems += "previous link is wrong\n";
        previous = b;
        chain.push_back(b);
    }
    if (previous != tree.last) problems += "last block is not the end of the chain\n";
    if (order != chain) problems += "in-order sequence differs from the block chain\n";
    if (chain.size() != tree.block_count) problems += "block count is wrong\n";
    if (std::find(chain.begin(), chain.end(), tree.hint) == chain.end()) problems += "hint block is not in the tree\n";
    for (TokenBlock const* b : chain)
        if (b->totals_dirty && b->parent && !b->parent->totals_dirty) problems += "dirty block below a clean one\n";
    if (!problems.empty()) return problems;

    token_block_tree::update_totals(tree.root);
    for (TokenBlock const* b : chain)
        if (b->totals_dirty) problems += "totals still dirty after an update\n";
    check_subtree_sums(tree.root, &problems);
    return problems;
}

// The tree's rules and the runs' rules of a storage.
inline std::string check(TokenStorage const& storage) {
    std::string problems = check_tree(storage.blocks());
    if (!problems.empty()) return problems;
    int64_t offset = 0;
    token_block_tree const& tree = storage.blocks();
    for (TokenBlock const* b = tree.first; b; b = b->next) {
        if (b->run_count > block_run_capacity) problems += "block holds more than 492 runs\n";
        if (b->run_count == 0 && tree.block_count > 1) problems += "empty block beside others\n";
        if (b->layouts.size() != storage.layout_count()) problems += "layout records missing\n";
        if (b->owner != &storage) problems += "block owner is wrong\n";
        if (!(b->own == recount_block(b))) problems += "own counts differ from the runs\n";
        if (storage.text_node_offset(b) != offset) problems += "text_node_offset is wrong\n";
        offset += b->own.characters;
        for (uint32_t i = 0; i < b->run_count; ++i) {
            TokenRun const* r = b->runs[i];
            if (r->is_phantom()) continue;
            if (std::find(r->characters(), r->characters() + r->length, U'\n') != r->characters() + r->length &&
                r->length != 1)
                problems += "line break inside a longer run\n";
            bool blank = std::all_of(r->characters(), r->characters() + r->length,
                                     [](char32_t c) { return c == U' ' || c == U'\t'; });
            if (blank != bool(r->flags & run_all_blank)) problems += "blank flag is wrong\n";
        }
    }
    return problems;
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
