#pragma once
// The toolkit's two name tables with 16-bit ids: key names (property names
// and animation kinds) and theme class names. Both live for the whole run.
// The key-name table starts with the fixed names below, so their ids are
// constants whatever the classes declare. Main thread.

#include <cstdint>

#include "core/substring.h"

inline constexpr uint16_t no_name_id = 0xFFFF;

enum fixed_name_id : uint16_t {
    name_bounds = 0,
    name_calculate_size_animation,
    name_caret,
    name_color,
    name_content_margin,
    name_focus_highlight,
    name_fold_button_animation,
    name_hover_animation,
    name_layer0_inner_margin,
    name_layer0_opacity,
    name_layer0_texture,
    name_layer0_tint,
    name_opacity,
    name_position_x,
    name_position_y,
    name_remove_animation,
    name_scroll_adjust,
    name_scroll_target_size,
    name_scrollx,
    name_scrolly,
    name_size_height,
    name_size_width,
    name_update_progress,
    fixed_name_count
};

// The id of a key name, added on first use; no_name_id when the table is full.
uint16_t intern_name(substring name);
// The text of a key-name id; empty for an id the table never gave.
substring interned_name(int id);

uint16_t intern_class_name(substring name);
substring class_name(uint16_t id);
