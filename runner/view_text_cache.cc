/*
 * Answers view reads from a single cached chunk, which each fill replaces whole together with its
 * view id and offset.
 */
#include "runner/view_text_cache.h"

int32_t g_cache_enabled = 0;
uint32_t g_cached_view_id = 0;
int64_t g_cached_str_offset = 0;
std::u32string g_cached_str;

bool cached_view_slice(uint32_t view_id, int64_t begin, int64_t end, u32substring* out) {
    if (view_id == 0 || g_cached_view_id != view_id) return false;
    int64_t const length = int64_t(g_cached_str.size());
    int64_t const from = begin - g_cached_str_offset;
    int64_t const to = end - g_cached_str_offset;
    // With offset 100 and 128 characters, 220 to 228 hits and 220 to 229 misses; an empty slice at
    // 228 also misses.
    if (from < 0 || from >= length || to > length) return false;
    *out = u32substring(g_cached_str.data() + from, g_cached_str.data() + to);
    return true;
}

void fill_view_cache(uint32_t view_id, int64_t offset, std::u32string text) {
    g_cached_str = std::move(text);
    g_cached_view_id = view_id;
    g_cached_str_offset = offset;
}
