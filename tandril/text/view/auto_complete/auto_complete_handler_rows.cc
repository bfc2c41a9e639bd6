/*
 * Turns completion entries into the filter entries and row records that the ranking works on, slot
 * i of each belonging to entry i. With a pool the work is spread over its workers, which write to
 * separate slots and arenas and so need no lock.
 */
#include "tandril/text/view/auto_complete/auto_complete_handler_rows.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/parallel_for.h"
#include "core/task_pool.h"

namespace {

constexpr std::size_t rows_grain = 4096;

int weight_bonus(float weight, int preserve_order) {
    // Negative weights count as none.
    double const scaled = std::max(0.0, static_cast<double>(weight)) * (preserve_order != 0 ? 2000 : 50);
    // A weight of 0.05 gives 100 when order is preserved and 2 (from 2.5) otherwise. Capping
    // before the cast keeps even an infinite weight within int.
    return static_cast<int>(std::min(128.0, std::floor(scaled)));
}

void make_row(completion_entry const& entry, int preserve_order, memory_arena* arena, filter_entry* out_entry,
              completion_row_info* out_info) {
    bool const exact = entry.flags & completion_exact_first;
    *out_entry = make_filter_entry(entry.trigger_text(), entry.trigger_text(), exact,
                                   weight_bonus(entry.weight, preserve_order), preserve_order != 0, arena);
    completion_row_info& info = *out_info;
    info.annotation = entry.annotation_text();
    info.details = entry.details_text();
    info.kind_description = entry.kind_description_text();
    info.kind = entry.kind;
    info.kind_letter = entry.kind_letter;
    info.origin = entry.origin;
    info.plain = entry.is_foldable() ? 1 : 0;
}

}  // namespace

completion_rows make_completion_rows(std::vector<completion_entry> const& entries, int preserve_order,
                                     task_pool* pool) {
    completion_rows rows;
    // Sized up front, so the vectors never reallocate while workers write into them.
    rows.filter_entries.resize(entries.size());
    rows.infos.resize(entries.size());
    if (!pool) {
        for (size_t i = 0; i < entries.size(); ++i)
            make_row(entries[i], preserve_order, &rows.arena, &rows.filter_entries[i], &rows.infos[i]);
        return rows;
    }
    std::vector<std::unique_ptr<memory_arena>> arenas;
    // Indexed by current_worker_index(), which must therefore stay below worker_count().
    for (uint64_t i = 0; i < pool->worker_count(); ++i) arenas.push_back(std::make_unique<memory_arena>(4096));
    parallel_for<rows_grain>(pool, size_t(0), entries.size(), [&](size_t i) {
        memory_arena* arena = arenas[current_worker_index()].get();
        make_row(entries[i], preserve_order, arena, &rows.filter_entries[i], &rows.infos[i]);
    });
    // The filter entries already point into these arenas, so their memory has to live on in the
    // result.
    for (auto& arena : arenas) rows.arena.attach(std::move(*arena));
    return rows;
}
