#pragma once
// ViewStyle: everything the text control needs to lay out and draw one
// view, decoded from the settings once instead of looked up per frame. The
// view fills it with update_view_style when it is made and whenever its
// settings change. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/substring.h"
#include "render/color_modifier.h"
#include "render/font_factory.h"
#include "tandril/text/syntax/scheme_globals.h"

class ColorSchemeStore;

enum class MiniDiffMode : uint8_t { show = 0, hide = 1, automatic = 2 };
enum class RulerStyle : uint32_t { dotted = 0, stippled = 1, solid = 2 };
enum class CaretStyle : uint32_t { solid = 0, smooth = 1, phase = 2, blink = 3 };
enum class WrapWidthStyle : uint8_t { none = 0, min = 1, max = 2 };

// Which white space is drawn, per position.
enum class WhiteSpaceKind : uint8_t {
    none = 0,
    tabs = 1,
    spaces = 2,
    all = 3,
    mixed_tabs = 5,
    mixed_spaces = 6,
    mixed = 7,
};

// Where each position's kind sits in ViewStyle::white_space (3 bits each).
enum class WhiteSpacePosition : uint8_t { leading = 0, enclosed = 3, trailing = 8, isolated = 11 };

namespace IndentGuideFlags {
inline constexpr uint8_t draw_normal = 1;
inline constexpr uint8_t draw_active = 2;
inline constexpr uint8_t draw_enclosing = 4;
inline constexpr uint8_t normal_dashed = 8;
inline constexpr uint8_t active_dashed = 0x10;
inline constexpr uint8_t enclosing_dashed = 0x20;
}  // namespace IndentGuideFlags

struct Ruler {
    float x = 0;  // pixels
    float width = 1;
    RulerStyle style = RulerStyle::dotted;

    friend bool operator==(Ruler const&, Ruler const&) = default;
};

// The eight text fonts of a view; all owned by the font factory.
struct FontSet {
    UnicodeFont* regular = nullptr;
    UnicodeFont* bold = nullptr;
    UnicodeFont* italic = nullptr;
    UnicodeFont* bold_italic = nullptr;
    UnicodeFont* glow = nullptr;
    UnicodeFont* glow_bold = nullptr;
    UnicodeFont* glow_italic = nullptr;
    UnicodeFont* glow_bold_italic = nullptr;

    friend bool operator==(FontSet const&, FontSet const&) = default;
};

struct ViewStyle {
    // Without a factory the fonts stay null and updates leave them alone.
    explicit ViewStyle(FontFactory* font_factory);

    // Whether another view with this style can share a text renderer built
    // for `other`: the scheme, the four plain fonts (by identity) and the
    // wrap and padding fields agree.
    bool layout_equal(ViewStyle const& other) const;
    // The scheme's background with the tint applied, red in the low byte.
    uint32_t background_color() const;

    WhiteSpaceKind white_space_kind(WhiteSpacePosition position) const {
        return static_cast<WhiteSpaceKind>((white_space >> static_cast<int>(position)) & 7);
    }
    WhiteSpaceKind selected_white_space_kind() const { return static_cast<WhiteSpaceKind>(selected_white_space & 7); }

    SchemeGlobals globals;
    float margin;

    bool line_numbers = false;
    bool relative_line_numbers = false;
    bool gutter = true;
    bool fold_buttons = true;
    bool fade_fold_buttons = true;
    MiniDiffMode mini_diff = MiniDiffMode::show;
    bool draw_minimap_border = false;
    bool highlight_gutter = true;
    bool highlight_line_number = true;
    bool highlight_line = true;

    double scroll_past_end = 1.0;  // 0..1

    bool draw_debug = false;
    bool draw_centered = false;
    bool match_brackets = true;
    bool match_brackets_content = true;
    bool match_tags = true;
    bool match_selection = true;

    std::vector<Ruler> rulers;

    bool want_vertical_scroll_bar = true;
    bool want_horizontal_scroll_bar = true;

    // A WhiteSpaceKind per WhiteSpacePosition.
    uint16_t white_space = 0;
    // The kind drawn in selected text, bits 0-2.
    uint8_t selected_white_space = 0;

    bool block_caret = false;
    // IndentGuideFlags bits.
    uint8_t indent_guides = 0;

    double caret_blink_interval = 0;
    CaretStyle caret_style = CaretStyle::smooth;
    int32_t caret_extra_top = 0;
    int32_t caret_extra_bottom = 0;
    int32_t caret_extra_width = 0;

    bool drag_text = true;
    bool password = false;
    int16_t scroll_context_lines = 0;

    // Copied from the text control's theme.
    color_modifier tint;

    // The layout part.
    std::string color_scheme;
    UnicodeFont* base_font = nullptr;
    FontSet fonts;
    float tab_width = 10;
    bool word_wrap = true;
    float wrap_width = 0;
    WrapWidthStyle wrap_width_style = WrapWidthStyle::none;
    float line_padding_top = 0;
    float line_padding_bottom = 0;
    bool indent_subsequent_lines = true;

    FontFactory* font_factory;
};

// Decodes the buffer's and the view's settings into `style`. The syntax
// scope is the top scope of the buffer's syntax (what the catalogue gives
// for its path); `word_wrap: "auto"` wraps only outside source code. The
// store, when given, supplies the scheme's globals. A key absent from every
// layer leaves its field as it was unless it has a default.
void update_view_style(ViewStyle& style, settings const& buffer_settings, settings const& view_settings,
                       substring syntax_scope, ColorSchemeStore* schemes);
