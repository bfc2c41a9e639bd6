/*
 * Makes one filter entry per text, in the order of the texts. The result is sized up front, so
 * workers write to separate elements and need no lock.
 */
#include "app/quick_panel/parallel_filter_entries.h"

#include <memory>

#include "core/parallel_for.h"
#include "core/task_pool.h"

std::vector<filter_entry> make_filter_entries(std::vector<substring> const& texts, memory_arena* arena,
                                              task_pool* pool) {
    std::vector<filter_entry> made(texts.size());
    if (!pool) {
        for (size_t i = 0; i < texts.size(); ++i) made[i] = make_filter_entry(texts[i], arena, true);
        return made;
    }
    std::vector<std::unique_ptr<memory_arena>> arenas;
    for (uint64_t i = 0; i < pool->worker_count(); ++i) arenas.push_back(std::make_unique<memory_arena>(4096));
    parallel_for<4096>(pool, size_t(0), texts.size(), [&](size_t i) {
        made[i] = make_filter_entry(texts[i], arenas[current_worker_index()].get(), true);
    });
    // Entries keep text in these arenas, which would otherwise be freed on return.
    for (auto& a : arenas) arena->attach(std::move(*a));
    return made;
}
