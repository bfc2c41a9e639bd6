#pragma once
// The named regions the find state keeps in its linked view: every match
// ("find"), the area of an in-selection search ("findarea") and the match
// that find under expand added last ("last_find_under").

#include <cstdint>

#include "core/substring.h"
#include "tandril/text/token/selection/selection_set.h"

class TextBufferView;
struct region_entry;

inline constexpr char const* find_region_name = "find";
inline constexpr char const* find_area_region_name = "findarea";
inline constexpr char const* last_find_under_region_name = "last_find_under";

// Draw flags: matches, the find area while searching in the selection.
inline constexpr uint32_t find_match_draw_flags = 96;
inline constexpr uint32_t find_area_draw_flags = 16482;

// Null when the view has no entry of that name.
region_entry* find_named_region(TextBufferView& view, substring name);
// Replaces the entry: its regions and flags, every other field reset and
// its scope 0.
void set_named_region(TextBufferView& view, substring name, SelectionSet regions, uint32_t flags);
void erase_named_region(TextBufferView& view, substring name);
