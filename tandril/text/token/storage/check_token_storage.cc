/*
 * Recomputes what a token storage keeps linked or counted and compares it with the stored values.
 * check_token_storage first proves that the tree and the block chain agree, because the later
 * steps walk that chain, then holds each block against its runs, and last hands the storage's
 * other state to the checkers for it. Every step reports through a string, and the first one that
 * isn't empty ends the check, so a later step can rely on what the earlier ones proved.
 */
#include "tandril/text/token/storage/check_token_storage.h"

#include <algorithm>
#include <vector>

#include "tandril/text/token/encoding/code_units.h"
#include "tandril/text/token/storage/layout_walk.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// Counted character by character, apart from the runs' own vectorised
// counting, with the storage's rule for code points that UTF-8 cannot hold
// (undo and lossy decodes keep them in the text).
text_counts recount_block(TokenBlock const* b) {
    text_counts c;
    for (uint32_t i = 0; i < b->run_count; ++i) {
        TokenRun const* r = b->runs[i];
        for (uint32_t k = 0; k < r->length; ++k) {
            char32_t const ch = r->characters()[k];
            ++c.characters;
            c.utf8 += utf8_units(ch);
            c.utf16 += utf16_units(ch);
        }
        // A line break counts only as a run of its own. One inside a longer run adds nothing here;
        // check_token_storage looks for that separately.
        c.line_breaks += r->length == 1 && r->characters()[0] == U'\n';
        // Each set bit of the mask is one misspelling, so 0b1011 adds 3.
        c.misspellings += __builtin_popcount(r->misspellings);
    }
    return c;
}

// A run's counts character by character.
run_counts recount_run(TokenRun const* r) {
    run_counts c;
    unsigned utf8 = 0;
    unsigned utf16 = 0;
    for (uint32_t k = 0; k < r->length; ++k) {
        // Only the units beyond a character's first are kept: ASCII text gives 0 and 0, while
        // U+1F600, with 4 UTF-8 and 2 UTF-16 units, adds 3 and 1.
        utf8 += utf8_units(r->characters()[k]) - 1;
        utf16 += utf16_units(r->characters()[k]) - 1;
    }
    c.utf8_extra = static_cast<uint16_t>(utf8);
    c.utf16_extra = static_cast<uint8_t>(utf16);
    c.line_break = r->length == 1 && r->characters()[0] == U'\n';
    c.has_tab = std::find(r->characters(), r->characters() + r->length, U'\t') != r->characters() + r->length;
    c.misspelled = static_cast<uint8_t>(__builtin_popcount(r->misspellings));
    return c;
}

bool same_counts(run_counts const& a, run_counts const& b) {
    return a.utf8_extra == b.utf8_extra && a.utf16_extra == b.utf16_extra && a.line_break == b.line_break &&
           a.has_tab == b.has_tab && a.misspelled == b.misspelled;
}

// Black height of a subtree; the first problem found goes to *problem.
int black_height(TokenBlock const* b, std::string* problem) {
    // A missing child has height 1. Once a problem is set the value is a mere filler, which
    // unwinds the recursion without visiting further blocks.
    if (!b || !problem->empty()) return 1;
    if (b->colour == block_red &&
        ((b->left && b->left->colour == block_red) || (b->right && b->right->colour == block_red))) {
        *problem = "red block with a red child";
        return 1;
    }
    // Tested before descending: as the root has no parent and each child must name the block it
    // was reached from, links that lead back up the tree are reported instead of followed forever.
    if ((b->left && b->left->parent != b) || (b->right && b->right->parent != b)) {
        *problem = "a child's parent link is wrong";
        return 1;
    }
    int const l = black_height(b->left, problem);
    int const r = black_height(b->right, problem);
    // Heights below a reported problem mean nothing, so they must not overwrite its message.
    if (l != r && problem->empty()) *problem = "black heights differ";
    // Red blocks add nothing: over two missing children a black block gives 2 and a red one 1.
    return l + (b->colour == block_black ? 1 : 0);
}

void in_order(TokenBlock const* b, std::vector<TokenBlock const*>* out) {
    if (!b) return;
    in_order(b->left, out);
    out->push_back(b);
    in_order(b->right, out);
}

// Spaces and tabs only, so a line break run is not blank, while a run without characters is.
bool blank_run(TokenRun const* r) {
    return std::all_of(r->characters(), r->characters() + r->length,
                       [](char32_t c) { return c == U' ' || c == U'\t'; });
}

// The red-black rules and the chain.
std::string check_block_links(token_block_tree const& tree) {
    // A tree always has a root; a text without runs is held by a single empty block.
    if (!tree.root || tree.root->parent) return "no root, or the root has a parent";
    if (tree.root->colour != block_black) return "red root";
    std::string problem;
    black_height(tree.root, &problem);
    if (!problem.empty()) return problem;

    std::vector<TokenBlock const*> order;
    in_order(tree.root, &order);
    std::vector<TokenBlock const*> chain;
    TokenBlock const* previous = nullptr;
    for (TokenBlock const* b = tree.first; b; b = b->next) {
        if (b->previous != previous) return "previous link is wrong";
        // Bounds the walk when the chain leads on past the tree's blocks. With 3 blocks in the
        // tree, a fifth chained block stops it here; exactly one extra gets through and fails the
        // comparison with the in-order sequence.
        if (chain.size() > order.size()) return "block chain is longer than the tree";
        previous = b;
        chain.push_back(b);
    }
    if (previous != tree.last) return "last block is not the end of the chain";
    if (order != chain) return "in-order sequence differs from the block chain";
    if (chain.size() != tree.block_count) return "block count is wrong";
    // The hint must be one of the chained blocks, so a null hint fails too.
    if (std::find(chain.begin(), chain.end(), tree.hint) == chain.end()) return "hint block is not in the tree";
    return {};
}

// The plain-text edit's memo of its line, while it holds: the line's start,
// its line break and context, and no line break within its stretch.
std::string check_plain_line_memo(TokenStorage const& storage) {
    TokenStorage::plain_line_memo const& memo = storage.plain_line_memo_of();
    // A memo from another version of the count index is merely out of date, which is no error, and
    // its pointers are not followed.
    if (!memo.valid || memo.version != storage.blocks().index.version()) return {};
    // The line start must be above 0 because the line break just before it is looked up next. An
    // empty stretch, with both ends equal, is allowed.
    if (memo.line_start <= 0 || memo.clear_end < memo.line_start || memo.clear_end > storage.size())
        return "plain line memo out of the text";
    RunPosition const before = storage.locate(memo.line_start - 1);
    // The pointers are compared first, so the memo's run is only read once it is known to be a run
    // of the text.
    if (before.block->runs[before.run] != memo.line_break || !memo.line_break->is_line_break())
        return "plain line memo names another line break";
    RunPosition const first = storage.locate(memo.line_start);
    // At the end of the text there may be no run to compare the context with.
    if (first.run < first.block->run_count && first.block->runs[first.run]->context() != memo.context)
        return "plain line memo holds another context";
    if (storage.count_line_breaks(memo.line_start, memo.clear_end) != 0)
        return "plain line memo spans a line break";
    return {};
}

// The records waiting to be measured are those from the layout's first
// estimated block to the end, each holding the estimate of its block.
std::string check_estimated_layouts(TokenStorage const& storage) {
    std::vector<LayoutItem> const& items = storage.layout_items();
    for (uint32_t i = 0; i < items.size(); ++i) {
        TokenBlock const* const first = storage.first_estimated_block(i);
        bool waiting = false;
        for (TokenBlock const* b = storage.blocks().first; b; b = b->next) {
            // Stays true from the first estimated block on. When that block is null it never turns
            // true, so no record may be marked as estimated.
            waiting = waiting || b == first;
            BlockLayoutRecord const& record = b->layouts[i];
            if (bool(record.estimated) != waiting) return "estimated layout records are not the tail of the text";
            // The sizes are left unchecked for a dirty layout, and for an item without a font,
            // which has no line height to estimate from.
            if (!waiting || b->layout_dirty || !items[i].font) continue;
            // With 3 line breaks and a base line height of 20 the estimate is 60. The comparison
            // is exact, so whoever writes the estimate must form the same product.
            double const rows = b->own.line_breaks * layout_params(items[i]).base_line_height;
            if (record.rows_height != rows || record.open_row_height != 0 || record.widest_row != 0)
                return "estimated layout record differs from its block's estimate";
        }
        if (first && !waiting) return "first estimated block is not in the text";
    }
    return {};
}

}  // namespace

// Needs no storage and reads no runs: the blocks' own counts are taken as given.
std::string check_token_block_tree(token_block_tree const& tree) {
    std::string problem = check_block_links(tree);
    if (!problem.empty()) return problem;
    return check_block_count_index(tree.index, tree.first, tree.block_count);
}

std::string check_token_storage(TokenStorage const& storage) {
    token_block_tree const& tree = storage.blocks();
    std::string problem = check_block_links(tree);
    if (!problem.empty()) return problem;
    for (TokenBlock const* b = tree.first; b; b = b->next) {
        if (b->run_count > block_run_capacity) return "block holds more than 492 runs";
        if (b->run_count == 0 && tree.block_count > 1) return "empty block beside others";
        // check_estimated_layouts indexes these records by layout, so their number has to be
        // settled before it runs.
        if (b->layouts.size() != storage.layout_count()) return "layout records missing";
        if (b->owner != &storage) return "block owner is wrong";
        if (!(b->own == recount_block(b))) return "own counts differ from the runs";
        for (uint32_t i = 0; i < b->run_count; ++i) {
            TokenRun const* r = b->runs[i];
            // The rules below are for the text's own runs; phantom runs have still been included
            // in the block's recount above.
            if (r->is_phantom()) continue;
            if (r->length != 1 && std::find(r->characters(), r->characters() + r->length, U'\n') !=
                                      r->characters() + r->length)
                return "line break inside a longer run";
            // The flag is compared both ways: missing on a blank run is as wrong as set on
            // another.
            if (blank_run(r) != bool(r->flags & run_all_blank)) return "blank flag is wrong";
            if (!same_counts(r->counts(), recount_run(r))) return "run counts differ from its characters";
        }
    }
    // After the blocks' own counts, which the index is checked against.
    problem = check_block_count_index(tree.index, tree.first, tree.block_count);
    if (!problem.empty()) return problem;
    problem = check_plain_line_memo(storage);
    if (!problem.empty()) return problem;
    problem = check_relex_state(storage.relex_state_of());
    if (!problem.empty()) return problem;
    problem = check_text_format(storage.text_format_state());
    if (!problem.empty()) return problem;
    problem = check_selector_cache(storage.selector_cache_state());
    if (!problem.empty()) return problem;
    problem = check_spelling_state(storage.spelling_state_of(), tree);
    if (!problem.empty()) return problem;
    problem = check_phantom_list(storage.phantom_list_of(), storage.size());
    if (!problem.empty()) return problem;
    problem = check_estimated_layouts(storage);
    if (!problem.empty()) return problem;
    return check_layout_set(storage.layout_set_of(), storage.layout_items());
}
