#pragma once
// computed_style: the resolved style of one element, which layout and
// drawing read. Lengths are CSS px of the document; colours are ARGB words
// (alpha high, blue low).

#include <cstdint>
#include <limits>

#include "render/render_context.h"

namespace minihtml {

class font_face;

enum display_code : uint32_t {
    display_inline = 0,
    display_inline_block = 1,
    display_block = 2,
    display_list_item = 3,
    display_none = 4,
};
enum position_code : uint32_t { position_static = 0, position_relative = 1 };
enum white_space_code : uint32_t {
    white_space_normal = 0,
    white_space_nowrap = 1,
    white_space_pre = 2,
    white_space_pre_wrap = 3,
};
enum text_align_code : uint32_t { text_align_left = 0, text_align_right = 1, text_align_center = 2 };
enum list_style_code : uint32_t { list_style_disc = 0, list_style_circle = 1, list_style_square = 2 };
enum border_style_code : uint32_t { border_none = 0, border_solid = 1 };

// +infinity: an auto offset.
inline constexpr float auto_offset = std::numeric_limits<float>::infinity();

struct computed_style {
    uint32_t display = display_inline;
    uint32_t position = position_static;
    uint32_t background_color = 0;
    uint32_t white_space = white_space_normal;
    uint32_t font_weight = 0;  // 1 bold
    uint32_t font_style = 0;   // 1 italic
    float font_size = 0;
    uint32_t text_align = text_align_left;
    uint32_t text_decoration = 0;  // 1 underline
    uint32_t color = 0;
    uint32_t list_style_type = list_style_disc;
    float top = auto_offset, right = auto_offset, bottom = auto_offset, left = auto_offset;
    float margin_top = 0, margin_right = 0, margin_bottom = 0, margin_left = 0;
    float padding_top = 0, padding_right = 0, padding_bottom = 0, padding_left = 0;
    uint32_t border_style[4] = {};  // top, right, bottom, left
    float border_width[4] = {};
    uint32_t border_color[4] = {};
    float border_radius[4] = {};  // top-left, top-right, bottom-right, bottom-left
    float line_height = 0;
    double width = -1;  // of the content box; negative: auto
    double height = -1;
    font_face* face = nullptr;  // owned by the document

    // Styles, widths (0 where the style is none) and colours of the sides.
    ::border_style border_description() const;
    struct offset {
        float dx = 0, dy = 0;
    };
    // (0, 0) unless relatively positioned.
    offset relative_offset() const;
    // A visible background or border: the element adds a background box.
    bool needs_box() const;
    bool wraps() const { return white_space == white_space_normal || white_space == white_space_pre_wrap; }
    bool collapses_blanks() const { return white_space == white_space_normal || white_space == white_space_nowrap; }
};

}  // namespace minihtml
