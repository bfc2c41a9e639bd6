// Layout tracking of the token storage: one record per block and registered
// layout, measured again only where runs changed and for as long as the
// state a block ends in changes the next block's start; subtree sums of the
// records answer the text's extent and the tree descents of locating and hit
// testing.

#include <algorithm>
#include <cmath>

#include "render/unicode_font.h"
#include "tandril/text/token/storage/block_layout_flags.h"
#include "tandril/text/token/storage/code_scope.h"
#include "tandril/text/token/storage/phantom_entry.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// Whether a block starting in `a` lays out as one starting in `b`. Of the
// histogram only the levels below the current one count, so that a change of
// indentation stops propagating at the next block that starts unindented.
bool same_state(layout_state const& a, layout_state const& b) {
    if (!(a.x == b.x && a.line_x == b.line_x && a.indent == b.indent && a.line_height == b.line_height &&
          a.indent_done == b.indent_done && a.indent_level == b.indent_level))
        return false;
    int const levels = std::clamp<int>(a.indent_level, 0, 32);
    return std::equal(a.level_histogram, a.level_histogram + levels, b.level_histogram);
}

// A record that differs from any computed state, so the first walk fills it.
BlockLayoutRecord fresh_layout_record() {
    BlockLayoutRecord record;
    record.entry.x = -1.0;
    record.exit.x = -1.0;
    return record;
}

BlockLayoutRecord const* record_of(TokenBlock const* block, uint32_t index) {
    return block ? &block->layouts[index] : nullptr;
}

// Rows completed in a subtree, its root block included.
double subtree_rows(BlockLayoutRecord const* r) { return r ? r->rows_height + r->subtree_rows_height : 0; }

// The height of the row still open where a subtree ends.
double open_row_at_end(BlockLayoutRecord const& r) {
    return r.subtree_open_row_height != 0 ? r.subtree_open_row_height : r.open_row_height;
}

// Vertical distance of y from [top, bottom], 0 inside.
double distance_to(double y, double top, double bottom) {
    if (y < top) return top - y;
    if (y > bottom) return y - bottom;
    return 0;
}

// Whether a part of the text from `part_top` down to `bottom` may hold a
// better candidate for the hit test than the one found.
bool worth_laying_out(hit_test const& hit, layout_params const& params, double part_top, double bottom) {
    if (hit.mode != hit_test::rows_from_above && bottom <= hit.y) return false;
    // Every row of a part begins at or below the part's top.
    double const highest_row_top = hit.y - (hit.fallback ? 0 : params.padding_top) + 1;
    if (hit.mode == hit_test::rows_from_above && part_top > highest_row_top) return false;
    return distance_to(hit.y, part_top, bottom) < std::fabs(hit.best_centre - hit.y) + 1;
}

}  // namespace

UnicodeFont* TokenStorage::measuring_font() const { return layouts.measuring_font(); }

bool TokenStorage::layout_measurable(uint32_t index) const { return index < items.size() && items[index].font; }

layout_state TokenStorage::initial_state_of(uint32_t index) const {
    if (!layout_measurable(index)) return layout_state();
    return initial_layout_state(layout_params(items[index]));
}

layout_handle TokenStorage::insert_item(LayoutItem const& item) {
    // Blocks marked for layout are measured for the layouts already there
    // first: the new layout's walk below covers every block, and no block
    // may stay marked after it.
    update_layouts();
    uint32_t* cell = add_item(item);
    uint32_t const index = *cell;
    if (item.font && !layouts.is_measuring_font(item.font)) use_measuring_font(item.font);
    for (TokenBlock* b = tree.first; b; b = b->next) {
        b->layouts.push_back(fresh_layout_record());
        b->layout_aggregates_dirty = 1;
    }
    deferred_from.push_back(nullptr);
    if (layout_measurable(index)) {
        layout_params const params(items[index]);
        if (tree.block_count > layout_deferral_blocks) {
            // A long text: what the first screen needs is measured when it
            // is asked for, the rest later or on demand.
            for (TokenBlock* b = tree.first; b; b = b->next) estimate_record(b, index, params);
            tree.first->layouts[index].entry = initial_layout_state(params);
            deferred_from[index] = tree.first;
        } else {
            propagate_layout(tree.first, index, params, 0);
        }
    }
    items.back().use_count = 1;
    return {this, cell};
}

void TokenStorage::erase_item(uint32_t index) {
    if (index >= items.size()) return;
    remove_item(index);
    deferred_from.erase(deferred_from.begin() + index);
    for (TokenBlock* b = tree.first; b; b = b->next) b->layouts.erase(b->layouts.begin() + index);
    // Widths of a font that no layout measures with any more go with it.
    layouts.forget_unused_widths(items);
}

void TokenStorage::use_measuring_font(std::shared_ptr<UnicodeFont> const& font) {
    layouts.use_measuring_font(font);
    run_set.for_each([&](TokenRun* run) { run->width = measure_run_width(*font, run); });
}

TokenBlock* TokenStorage::prepare_block(TokenBlock* added) {
    added->layouts.assign(items.size(), fresh_layout_record());
    // A new block starts where the block before it ends.
    for (uint32_t i = 0; i < items.size(); ++i) {
        added->layouts[i].entry = added->previous ? added->previous->layouts[i].exit : initial_state_of(i);
        // Among the waiting blocks it waits too; it is estimated when
        // the layouts are updated.
        added->layouts[i].estimated = added->previous && added->previous->layouts[i].estimated;
    }
    mark_layout_dirty(added);
    return added;
}

void TokenStorage::delete_block(TokenBlock* block) {
    // The next block now starts where the previous one ends. A previous
    // block marked for layout passes its exit state on when it is measured.
    TokenBlock* const next = block->next;
    TokenBlock* const previous = block->previous;
    for (TokenBlock*& first : deferred_from)
        if (first == block) first = next;
    if (next && !(previous && previous->layout_dirty)) {
        bool changed = false;
        for (uint32_t i = 0; i < items.size(); ++i) {
            layout_state const start = previous ? previous->layouts[i].exit : initial_state_of(i);
            if (same_state(next->layouts[i].entry, start)) continue;
            next->layouts[i].entry = start;
            changed = true;
        }
        if (changed) mark_layout_dirty(next);
    }
    tree.erase(block);
}

void TokenStorage::fill_layout_runs(TokenBlock const* block, uint32_t index) {
    // Every change of a block's runs changes the version.
    UnicodeFont const* const font = items[index].font.get();
    uint64_t const version = tree.index.version();
    if (layouts.holds_runs(block, font, version)) return;
    font_run_widths* const widths = layouts.widths_for(items[index].font.get(), items);
    layouts.runs.resize(block->run_count);
    for (uint32_t i = 0; i < block->run_count; ++i) {
        TokenRun const* const run = block->runs[i];
        layout_run& out = layouts.runs[i];
        out = layout_run();
        out.text = run->text();
        out.scope = run->scope;
        out.source = run;
        if (run->is_phantom()) {
            phantom_run const* const phantom = phantom_run_of(run);
            out.flags = run->flags;
            out.phantom = phantom->object.get();
            out.phantom_kind = phantom->kind;
            continue;
        }
        // Interned runs are the storage's own; the code bits are a cache.
        is_code_run(const_cast<TokenRun*>(run));
        out.flags = run->flags;
        out.width = widths ? widths->width(run) : run->width;
        out.no_tab_or_break = !run->counts().line_break && !run->counts().has_tab;
    }
    layouts.set_runs_held(block, font, version);
}

void TokenStorage::measure_record(TokenBlock* block, uint32_t index, layout_params const& params,
                                  int64_t first_position) {
    fill_layout_runs(block, index);
    BlockLayoutRecord& record = block->layouts[index];
    double const rows = record.rows_height;
    double const open = record.open_row_height;
    double const widest = record.widest_row;
    measure_block(params, layouts.runs.data(), block->run_count, first_position, &record);
    ++layouts.records_measured;
    if (record.rows_height != rows || record.open_row_height != open || record.widest_row != widest)
        mark_layout_aggregates_dirty(block->parent);
}

void TokenStorage::propagate_layout(TokenBlock* block, uint32_t index, layout_params const& params,
                                    int64_t first_position) {
    if (!block->previous) block->layouts[index].entry = initial_layout_state(params);
    if (block->layouts[index].estimated) return estimate_record(block, index, params);
    for (;;) {
        measure_record(block, index, params, first_position);
        TokenBlock* const next = block->next;
        if (!next) return;
        layout_state const& exit = block->layouts[index].exit;
        layout_state& entry = next->layouts[index].entry;
        if (same_state(entry, exit)) return;
        entry = exit;
        // A block marked for layout is measured in its own turn, a waiting
        // one from this entry when its turn comes.
        if (next->layout_dirty || next->layouts[index].estimated) return;
        first_position += block->own.characters;
        block = next;
    }
}

void TokenStorage::update_layouts() {
    TokenBlock* const root = tree.root;
    if (!root->layout_dirty && !root->layout_dirty_below) return;
    std::vector<layout_params> params;
    std::vector<uint32_t> measured;
    for (uint32_t i = 0; i < items.size(); ++i) {
        if (!layout_measurable(i)) continue;
        params.emplace_back(items[i]);
        measured.push_back(i);
    }
    update_layouts_in(root, params, measured);
}

void TokenStorage::update_layouts_in(TokenBlock* block, std::vector<layout_params> const& params,
                                     std::vector<uint32_t> const& measured) {
    auto leads_to_dirty = [](TokenBlock const* b) { return b && (b->layout_dirty || b->layout_dirty_below); };
    bool const below = block->layout_dirty_below;
    block->layout_dirty_below = 0;
    if (below && leads_to_dirty(block->left)) update_layouts_in(block->left, params, measured);
    if (block->layout_dirty) {
        if (!measured.empty()) {
            int64_t const own_start = tree.text_node_offset(block);
            for (size_t k = 0; k < measured.size(); ++k) propagate_layout(block, measured[k], params[k], own_start);
        }
        block->layout_dirty = 0;
    }
    if (below && leads_to_dirty(block->right)) update_layouts_in(block->right, params, measured);
}

void TokenStorage::estimate_record(TokenBlock* block, uint32_t index, layout_params const& params) {
    BlockLayoutRecord& record = block->layouts[index];
    record.estimated = 1;
    double const rows = block->own.line_breaks * params.base_line_height;
    if (record.rows_height == rows && record.open_row_height == 0 && record.widest_row == 0) return;
    record.rows_height = rows;
    record.open_row_height = 0;
    record.widest_row = 0;
    mark_layout_aggregates_dirty(block->parent);
}

void TokenStorage::measure_next_deferred(uint32_t index, layout_params const& params) {
    TokenBlock* const block = deferred_from[index];
    BlockLayoutRecord& record = block->layouts[index];
    record.entry = block->previous ? block->previous->layouts[index].exit : initial_layout_state(params);
    record.estimated = 0;
    measure_record(block, index, params, tree.text_node_offset(block));
    deferred_from[index] = block->next;
}

void TokenStorage::settle_layout_through(uint32_t index, TokenBlock const* block) {
    if (!deferred_from[index] || !block->layouts[index].estimated) return;
    layout_params const params(items[index]);
    while (block->layouts[index].estimated) measure_next_deferred(index, params);
    update_layout_aggregates(tree.root);
}

void TokenStorage::settle_layout_below(uint32_t index, double y) {
    if (!deferred_from[index]) return;
    layout_params const params(items[index]);
    double top = layout_top_of(deferred_from[index], index);
    while (deferred_from[index] && top <= y) {
        TokenBlock const* const block = deferred_from[index];
        measure_next_deferred(index, params);
        top += block->layouts[index].rows_height;
    }
    update_layout_aggregates(tree.root);
}

void TokenStorage::settle_layout(uint32_t index) {
    if (!deferred_from[index]) return;
    layout_params const params(items[index]);
    while (deferred_from[index]) measure_next_deferred(index, params);
    update_layout_aggregates(tree.root);
}

bool TokenStorage::measure_deferred_layouts(unsigned long blocks) {
    update_layouts();
    bool waiting = false;
    for (uint32_t index = 0; index < items.size(); ++index) {
        if (!deferred_from[index]) continue;
        layout_params const params(items[index]);
        for (unsigned long k = 0; k < blocks && deferred_from[index]; ++k) measure_next_deferred(index, params);
        waiting = waiting || deferred_from[index];
    }
    update_layout_aggregates(tree.root);
    return waiting;
}

bool TokenStorage::layout_deferred() const {
    return std::any_of(deferred_from.begin(), deferred_from.end(), [](TokenBlock* b) { return b != nullptr; });
}

TokenBlock const* TokenStorage::first_estimated_block(uint32_t index) const {
    return index < deferred_from.size() ? deferred_from[index] : nullptr;
}

void TokenStorage::update_layout_aggregates(TokenBlock* block) {
    if (!block || !block->layout_aggregates_dirty) return;
    update_layout_aggregates(block->left);
    update_layout_aggregates(block->right);
    for (uint32_t i = 0; i < items.size(); ++i) {
        BlockLayoutRecord& r = block->layouts[i];
        BlockLayoutRecord const* const left = record_of(block->left, i);
        BlockLayoutRecord const* const right = record_of(block->right, i);
        r.subtree_rows_height = subtree_rows(left) + subtree_rows(right);
        r.subtree_open_row_height = right ? open_row_at_end(*right) : 0;
        double widest = 0;
        for (BlockLayoutRecord const* child : {left, right})
            if (child) widest = std::max({widest, child->widest_row, child->subtree_widest_row});
        r.subtree_widest_row = widest;
    }
    block->layout_aggregates_dirty = 0;
}

void TokenStorage::prepare_layout_queries() {
    update_layouts();
    update_layout_aggregates(tree.root);
}

LayoutExtent TokenStorage::layout_extent(uint32_t index) {
    if (index >= items.size()) return {};
    prepare_layout_queries();
    BlockLayoutRecord const& root = tree.root->layouts[index];
    double const open = open_row_at_end(root);
    return {std::max(root.widest_row, root.subtree_widest_row), subtree_rows(&root) + open, open};
}

layout_point TokenStorage::text_to_point(uint32_t index, int64_t position) {
    return text_to_point_hinted(index, position, -1);
}

layout_point TokenStorage::text_to_point_hinted(uint32_t index, int64_t position, double hint_x) {
    if (!layout_measurable(index)) return {};
    position = std::clamp<int64_t>(position, 0, size());
    lex_up_to(position);
    prepare_layout_queries();
    layout_params const params(items[index]);
    if (position >= size()) {
        settle_layout(index);
        TokenBlock const* last = tree.last;
        while (last->previous && !last->run_count) last = last->previous;
        double x = last->layouts[index].exit.x;
        if (last->run_count) {
            TokenRun const* const run = last->runs[last->run_count - 1];
            phantom_run const* const phantom = run->is_phantom() ? phantom_run_of(run) : nullptr;
            // The end of the text stays in front of an inline phantom there.
            if (phantom && phantom->kind == 4 && phantom->object)
                x -= phantom->object->measure(run, params.wrap_width, x).first;
        }
        return {x, subtree_rows(record_of(tree.root, index)) + std::max(params.padding_top, 0.0)};
    }
    located_position const located = point_walk(index, position);
    if (hint_x == -1) return located.before_next;
    double const upper = std::fabs(located.after_previous.x - hint_x);
    double const lower = std::fabs(located.before_next.x - hint_x);
    return upper < lower ? located.after_previous : located.before_next;
}

located_position TokenStorage::point_walk(uint32_t index, int64_t position) {
    layout_params const params(items[index]);
    // The block holding the character at the position, and the rows of
    // every block before it, up the tree from the block.
    block_count_index::column_place const place = tree.index.find_block(position, column_characters);
    TokenBlock* const block = place.block;
    int64_t const start = place.characters_before;
    settle_layout_through(index, block);
    double top = layout_top_of(block, index);
    BlockLayoutRecord const& record = block->layouts[index];
    fill_layout_runs(block, index);
    located_position located =
        locate_in_block(params, layouts.runs.data(), block->run_count, start, record.entry, position);

    // A position at the very start of a block behind a phantom at the end of
    // the blocks before: the walk of this block did not see the phantom.
    if (position == start && !block->runs[0]->is_phantom()) {
        TokenBlock const* before = block->previous;
        while (before && !before->run_count) before = before->previous;
        TokenRun const* const last = before ? before->runs[before->run_count - 1] : nullptr;
        if (last && last->is_phantom()) {
            if (phantom_run_of(last)->kind != 4) {
                if (record.entry.x != 0) located.before_next = located.after_previous;
            } else {
                // Back to the last ordinary character before the phantom.
                double earlier_top = top;
                TokenBlock* holder = block->previous;
                for (; holder && holder->own.characters == 0; holder = holder->previous)
                    earlier_top -= holder->layouts[index].rows_height;
                if (holder) {
                    earlier_top -= holder->layouts[index].rows_height;
                    int64_t const holder_start = start - holder->own.characters;
                    fill_layout_runs(holder, index);
                    located_position const end = locate_in_block(params, layouts.runs.data(), holder->run_count,
                                                                holder_start, holder->layouts[index].entry, start);
                    layout_point point = end.after_previous;
                    point.y += earlier_top - top;
                    located = {point, point};
                }
            }
        }
    }
    double const padding = std::max(params.padding_top, 0.0) - params.padding_top;
    for (layout_point* p : {&located.after_previous, &located.before_next}) p->y += top + padding;
    return located;
}

void TokenStorage::hit_test_walk(uint32_t index, hit_test* hit) {
    layout_params const params(items[index]);
    // Rows from above may lie in any block above the point, and until one is
    // found every such block is worth a walk. The blocks around the point
    // give one first; the walk from the start offers them again, so the
    // outcome is the same, but now it passes by everything farther.
    if (hit->mode == hit_test::rows_from_above) seed_rows_from_above(index, params, hit);
    hit_test_subtree(tree.root, index, params, 0, hit);
}

void TokenStorage::seed_rows_from_above(uint32_t index, layout_params const& params, hit_test* hit) {
    // Down by completed rows to the block whose rows reach the point.
    TokenBlock* block = tree.root;
    double top = 0;
    for (;;) {
        double const left_rows = subtree_rows(record_of(block->left, index));
        if (block->left && hit->y < top + left_rows) {
            block = block->left;
            continue;
        }
        top += left_rows;
        double const rows = block->layouts[index].rows_height;
        if (!block->right || hit->y < top + rows) break;
        top += rows;
        block = block->right;
    }
    TokenBlock* const first = block->previous ? block->previous : block;
    double first_top = first == block ? top : top - first->layouts[index].rows_height;
    int64_t position = tree.text_node_offset(first);
    for (TokenBlock* b = first; b && b != block->next && !b->layouts[index].estimated; b = b->next) {
        fill_layout_runs(b, index);
        hit_test_block(params, layouts.runs.data(), b->run_count, position, b->layouts[index].entry, first_top, hit);
        first_top += b->layouts[index].rows_height;
        position += b->own.characters;
    }
}

void TokenStorage::hit_test_subtree(TokenBlock* block, uint32_t index, layout_params const& params, double top,
                                    hit_test* hit) {
    if (!block) return;
    BlockLayoutRecord const& record = block->layouts[index];
    if (!worth_laying_out(*hit, params, top, top + subtree_rows(&record) + open_row_at_end(record))) return;

    hit_test_subtree(block->left, index, params, top, hit);
    double const own_top = top + subtree_rows(record_of(block->left, index));
    if (!record.estimated && worth_laying_out(*hit, params, own_top, own_top + record.rows_height + record.open_row_height)) {
        fill_layout_runs(block, index);
        hit_test_block(params, layouts.runs.data(), block->run_count, tree.text_node_offset(block), record.entry,
                       own_top, hit);
    }
    hit_test_subtree(block->right, index, params, own_top + record.rows_height, hit);
}

int64_t TokenStorage::point_to_text(uint32_t index, layout_point point, hit_test::mode_t mode) {
    int64_t found = -1;
    if (layout_measurable(index)) {
        prepare_layout_queries();
        layout_params const params(items[index]);
        double reach = point.y;
        for (;;) {
            settle_layout_below(index, reach);
            // The target sits one unit left of the point: a point just past
            // the middle of a character still gives the boundary before it.
            hit_test hit(point.x - 1, point.y, mode);
            hit_test_walk(index, &hit);
            if (hit.best_position < 0 && mode == hit_test::rows_from_above) {
                hit = hit_test(point.x - 1, point.y, mode);
                hit.fallback = true;
                hit_test_walk(index, &hit);
            }
            found = hit.best_position;
            // Done when no waiting block could have held a better candidate:
            // they all lie at or below the first one's top, which is exact.
            TokenBlock const* const waiting = deferred_from[index];
            if (!waiting) break;
            double const waiting_top = layout_top_of(waiting, index);
            if (!worth_laying_out(hit, params, waiting_top, HUGE_VAL)) break;
            reach = waiting_top + std::max(waiting_top - point.y, params.base_line_height);
        }
    }
    if (found >= 0) return found;
    return point.y <= 0 ? 0 : size();
}

double TokenStorage::layout_top_of(TokenBlock const* block, uint32_t index) const {
    double top = subtree_rows(record_of(block->left, index));
    for (TokenBlock const* b = block; b->parent; b = b->parent)
        if (b == b->parent->right)
            top += b->parent->layouts[index].rows_height + subtree_rows(record_of(b->parent->left, index));
    return top;
}

// Calls visit(block, its top, its first position) in text order for the
// blocks of the subtree at `top` whose rows meet [from, to].
template <class Visit>
void TokenStorage::blocks_meeting(TokenBlock* block, uint32_t index, double top, double from, double to,
                                  Visit& visit) {
    if (!block) return;
    BlockLayoutRecord const& record = block->layouts[index];
    if (top > to || top + subtree_rows(&record) + open_row_at_end(record) < from) return;
    blocks_meeting(block->left, index, top, from, to, visit);
    double const own_top = top + subtree_rows(record_of(block->left, index));
    if (own_top <= to && own_top + record.rows_height + record.open_row_height >= from && block->run_count &&
        !record.estimated)
        visit(block, own_top);
    blocks_meeting(block->right, index, own_top + record.rows_height, from, to, visit);
}

void TokenStorage::walk_layout(uint32_t index, double top, double bottom, layout_observer* observer) {
    if (!layout_measurable(index) || !(top <= bottom)) return;
    prepare_layout_queries();
    layout_params const params(items[index]);
    settle_layout_below(index, bottom);
    auto visit = [&](TokenBlock* block, double block_top) {
        int64_t const start = tree.text_node_offset(block);
        fill_layout_runs(block, index);
        ++layouts.blocks_walked;
        observer->block(start, block_top);
        layout_walker walker(params, block->layouts[index].entry, start, observer, block_top);
        // Rows only go down: the rest of the block lies below the range.
        for (auto run = layouts.runs.begin(); run != layouts.runs.end() && walker.y() <= bottom; ++run)
            walker.step(*run);
    };
    blocks_meeting(tree.root, index, 0, top, bottom, visit);
}

SelectionRegion TokenStorage::layout_blocks_range(uint32_t index, double top, double bottom) {
    if (!layout_measurable(index) || !(top <= bottom)) return SelectionRegion(0, 0);
    prepare_layout_queries();
    settle_layout_below(index, bottom);
    int64_t first = -1;
    int64_t last = 0;
    auto visit = [&](TokenBlock* block, double) {
        int64_t const start = tree.text_node_offset(block);
        if (first < 0) first = start;
        last = start + block->own.characters;
    };
    blocks_meeting(tree.root, index, 0, top, bottom, visit);
    return first < 0 ? SelectionRegion(0, 0) : SelectionRegion(first, last);
}

layout_state TokenStorage::walk_layout_range(uint32_t index, int64_t begin, int64_t end,
                                             layout_observer* observer) {
    if (!layout_measurable(index) || size() == 0) return initial_state_of(index);
    begin = std::clamp<int64_t>(begin, 0, size() - 1);
    prepare_layout_queries();
    int64_t const last = std::clamp<int64_t>(end - 1, begin, size() - 1);
    settle_layout_through(index, tree.index.find_block(last, column_characters).block);
    layout_params const params(items[index]);
    block_count_index::column_place const place = tree.index.find_block(begin, column_characters);
    TokenBlock* block = place.block;
    int64_t start = place.characters_before;
    double top = layout_top_of(block, index);
    layout_state state = block->layouts[index].entry;
    for (; block && start < end; start += block->own.characters, block = block->next) {
        fill_layout_runs(block, index);
        ++layouts.blocks_walked;
        if (observer) observer->block(start, top);
        layout_walker walker(params, block->layouts[index].entry, start, observer, top);
        for (layout_run const& run : layouts.runs) {
            if (walker.position() >= end) break;
            walker.step(run);
        }
        state = walker.state();
        top += block->layouts[index].rows_height;
    }
    return state;
}
