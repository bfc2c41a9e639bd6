#pragma once
// Checks of a token storage's layout records against a walk over its blocks
// from scratch, where the walk measures every run itself instead of reading
// the storage's cached widths.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/token/storage/layout_hit_test.h"
#include "tandril/text/token/storage/layout_walk.h"
#include "tandril/text/token/storage/phantom_entry.h"
#include "tandril/text/token/storage/token_storage.h"

namespace layout_tracking {

// A block's runs as the walk reads them, with no cached width or code bits.
inline std::vector<layout_run> uncached_runs(TokenBlock const* block) {
    std::vector<layout_run> out;
    for (uint32_t i = 0; i < block->run_count; ++i) {
        TokenRun const* run = block->runs[i];
        layout_run r;
        r.text = run->text();
        r.scope = run->scope;
        r.flags = run->flags & (run_all_blank | run_phantom);
        r.source = run;
        if (run->is_phantom()) {
            r.phantom = phantom_run_of(run)->object.get();
            r.phantom_kind = phantom_run_of(run)->kind;
        }
        out.push_back(r);
    }
    return out;
}

// The fields of a state that decide a block's layout. The indentation
// histogram is left out: propagation compares only its levels below the
// current one, so counters above may legitimately differ from a fresh walk.
inline std::string describe(layout_state const& s) {
    return "x=" + std::to_string(s.x) + " line_x=" + std::to_string(s.line_x) + " indent=" +
           std::to_string(s.indent) + " line_height=" + std::to_string(s.line_height) +
           " done=" + std::to_string(s.indent_done) + " level=" + std::to_string(s.indent_level);
}

inline bool same_layout_state(layout_state const& a, layout_state const& b) {
    return a.x == b.x && a.line_x == b.line_x && a.indent == b.indent && a.line_height == b.line_height &&
           a.indent_done == b.indent_done && a.indent_level == b.indent_level;
}

struct subtree_sums {
    double rows = 0;
    double widest = 0;
    double open_at_end = 0;
};

// Checks the stored subtree fields of every block below `block` against sums
// of the blocks' own fields.
inline subtree_sums check_sums(TokenBlock const* block, uint32_t index, std::string* problems) {
    if (!block) return {};
    subtree_sums const left = check_sums(block->left, index, problems);
    subtree_sums const right = check_sums(block->right, index, problems);
    BlockLayoutRecord const& r = block->layouts[index];
    if (r.subtree_rows_height != left.rows + right.rows) *problems += "subtree rows height is wrong\n";
    if (r.subtree_widest_row != std::max(left.widest, right.widest)) *problems += "subtree widest row is wrong\n";
    if (r.subtree_open_row_height != (block->right ? right.open_at_end : 0))
        *problems += "subtree open row height is wrong\n";
    return {left.rows + right.rows + r.rows_height, std::max({left.widest, right.widest, r.widest_row}),
            block->right ? right.open_at_end : r.open_row_height};
}

// Empty when every block's record for layout `index`, registered as `item`,
// equals the one a walk from the text's start gives; else one line per
// difference. The storage's queries bring its records up to date first.
inline std::string check_records(TokenStorage& storage, uint32_t index, LayoutItem const& item) {
    std::string problems;
    storage.layout_extent(index);
    layout_params const params(item);
    layout_state state = initial_layout_state(params);
    int64_t position = 0;
    int block_number = 0;
    for (TokenBlock const* b = storage.blocks().first; b; b = b->next, ++block_number) {
        std::vector<layout_run> const runs = uncached_runs(b);
        BlockLayoutRecord fresh;
        fresh.entry = state;
        measure_block(params, runs.data(), runs.size(), position, &fresh);
        BlockLayoutRecord const& kept = b->layouts[index];
        std::string const where = "block " + std::to_string(block_number) + ": ";
        if (!same_layout_state(kept.entry, fresh.entry))
            problems += where + "entry " + describe(kept.entry) + " instead of " + describe(fresh.entry) + "\n";
        if (!same_layout_state(kept.exit, fresh.exit))
            problems += where + "exit " + describe(kept.exit) + " instead of " + describe(fresh.exit) + "\n";
        if (kept.rows_height != fresh.rows_height || kept.open_row_height != fresh.open_row_height ||
            kept.widest_row != fresh.widest_row)
            problems += where + "heights or width differ\n";
        state = fresh.exit;
        position += b->own.characters;
    }
    check_sums(storage.blocks().root, index, &problems);
    return problems;
}

}  // namespace layout_tracking

namespace layout_tracking {

// The position point_to_text should give: every block laid out from the
// start of the text but those that end above the point (which count only
// for rows from above), then the fallbacks of the storage.
inline int64_t hit_test_everything(TokenStorage const& storage, LayoutItem const& item, layout_point point,
                                   hit_test::mode_t mode) {
    layout_params const params(item);
    for (bool fallback : {false, true}) {
        hit_test hit(point.x - 1, point.y, mode);
        hit.fallback = fallback;
        BlockLayoutRecord record;
        record.entry = initial_layout_state(params);
        int64_t position = 0;
        double top = 0;
        for (TokenBlock const* b = storage.blocks().first; b; b = b->next) {
            std::vector<layout_run> const runs = uncached_runs(b);
            layout_state const entry = record.entry;
            measure_block(params, runs.data(), runs.size(), position, &record);
            bool const ends_above = top + record.rows_height + record.open_row_height <= point.y;
            if (mode == hit_test::rows_from_above || !ends_above)
                hit_test_block(params, runs.data(), runs.size(), position, entry, top, &hit);
            record.entry = record.exit;
            position += b->own.characters;
            top += record.rows_height;
        }
        if (hit.best_position >= 0) return hit.best_position;
        if (mode != hit_test::rows_from_above) break;
    }
    return point.y <= 0 ? 0 : storage.size();
}

}  // namespace layout_tracking
