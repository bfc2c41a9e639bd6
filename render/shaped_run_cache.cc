/*
 * Moves shaped runs in and out of a map by copying them, so a caller and the cache never share one
 * run's memory.
 */
#include "render/shaped_run_cache.h"

#include <cstring>

glyph_run* copy_glyph_run(glyph_run const& run) {
    glyph_run* copy = allocate_glyph_run(run.count);
    std::memcpy(static_cast<void*>(copy), &run, sizeof(glyph_run) + sizeof(positioned_glyph) * run.count);
    return copy;
}

glyph_run* shaped_run_cache::find(std::string_view text) const {
    auto const found = runs.find(text);
    return found == runs.end() ? nullptr : copy_glyph_run(*found->second);
}

void shaped_run_cache::insert(std::string_view text, glyph_run const& run) {
    if (text.size() > max_text_bytes) return;
    // Checked before the insert, so replacing a present text at the limit also empties the map.
    if (runs.size() >= max_entries) runs.clear();
    runs.insert_or_assign(std::string(text), owned_glyph_run(copy_glyph_run(run)));
}
