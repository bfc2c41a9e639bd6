#pragma once
// One cached chunk of one view's text, for the reads a plug-in command makes
// while it runs: the editor then changes the text only through this
// runner's editing calls, which clear the cache. Main thread only, under the
// interpreter lock (the clearing from any thread, under the lock).

#include <cstdint>
#include <string>

#include "core/u32substring.h"

// Consulted only while non-zero: raised around each command's run.
extern int32_t g_cache_enabled;
// 0 when nothing is cached.
extern uint32_t g_cached_view_id;
extern int64_t g_cached_str_offset;
extern std::u32string g_cached_str;

inline constexpr int64_t view_cache_chunk = 128;

// The characters from begin up to end of the view, when the cache holds
// them all.
bool cached_view_slice(uint32_t view_id, int64_t begin, int64_t end, u32substring* out);
void fill_view_cache(uint32_t view_id, int64_t offset, std::u32string text);
inline void clear_view_cache() { g_cached_view_id = 0; }
