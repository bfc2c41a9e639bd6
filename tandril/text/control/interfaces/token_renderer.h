#pragma once
// TokenRenderer: lays out one token storage for the views that share it and
// answers their geometry questions: content extents, hit tests, the layout
// point of a text point, the line-number column, the text under a layout
// rectangle and the inline layout items there. Views of one buffer that lay
// text out identically hold one renderer, so a split view costs one layout;
// a renderer keeps the fold set it was made with, and a view compares that
// set by pointer with its own to know whether it may share.
//
// Interface only: the views call it, the text control implements it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ref_counted.h"
#include "render/geometry.h"
#include "tandril/text/syntax/style.h"
#include "tandril/text/token/selection/selection_region.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tandril/text/token/storage/fold_data.h"

struct ViewStyle;
class Canvas;
class Styler;
class PhantomObject;
class UnicodeFont;

// How a hit test picks rows: the nearest row, rounding as when moving up,
// rounding as when moving down.
enum class hit_test_mode : uint8_t { nearest = 0, moving_up = 1, moving_down = 2 };

// An inline layout item (a phantom) inside a layout rectangle.
struct visible_layout_item {
    PhantomObject* object = nullptr;
    SelectionRegion region;
    vec2 position;
    // The height the phantom takes in the layout.
    double height = 0;
};

// One named region set as the text area draws it. The style and the
// regions belong to the caller and live only through the draw.
struct region_draw_item {
    Style const* style = nullptr;
    // A second fill switch: off for "region." scopes.
    bool fill_with_style = true;
    bool draw_empty = false;
    // Empty regions drawn as wide marks.
    bool empty_as_overwrite = false;
    bool outline = false;
    bool fill = false;
    // Red in the low byte.
    uint32_t fill_color = 0;
    uint32_t outline_color = 0;
    // UnderlineKind.
    uint8_t underline = 0;
    SelectionSet const* regions = nullptr;
};

// The fold button of a visible line: the glyph-box top of the line's first
// row, and the line's text marked folded when it shows a fold placeholder,
// else a foldable region that begins in the line and ends past it (b is -1
// while its end is not known), marked unfolded.
struct fold_button_entry {
    double y = 0;
    SelectionRegion region;
    bool folded = false;

    friend bool operator==(fold_button_entry const&, fold_button_entry const&) = default;
};

// A line as a pair of text points: its start, and its start again or, with
// wrapping, the point after its line break.
using gutter_line = std::pair<int64_t, int64_t>;

// Flags of a text-area draw.
namespace token_draw_flags {
inline constexpr uint32_t focused = 2;
inline constexpr uint32_t overwrite = 4;
inline constexpr uint32_t find_matches_selection = 8;
inline constexpr uint32_t zoomed = 16;
inline constexpr uint32_t tabs_kept = 32;
}  // namespace token_draw_flags

// A block caret, its opacity folded into both colours (red in the low
// byte); a border of alpha 0 is none.
struct block_caret_box {
    rect area;
    uint32_t fill = 0;
    uint32_t border = 0;
};

// The minimap's box around the part of the text its view shows.
struct viewport_box {
    rect area;
    // Red in the low byte.
    uint32_t colour = 0;
    // 0: no box.
    float opacity = 0;
};

// What one draw of the text area is given.
struct token_draw_request {
    // Null: nothing is drawn.
    Canvas* canvas = nullptr;
    uint32_t flags = 0;
    rect area;
    std::vector<SelectionRegion> selection;
    std::vector<region_draw_item> items;
    SelectionRegion bracket_region{-1, -1};
    SelectionRegion tag_name_regions[2] = {{-1, -1}, {-1, -1}};
    std::vector<block_caret_box> block_carets;
    viewport_box viewport;
    double viewport_height = 0;
    ViewStyle const* style = nullptr;
    Styler const* styler = nullptr;
};

// A gutter icon on the line starting at `line_start`.
struct gutter_icon {
    int64_t line_start = 0;
    uint32_t texture = 0;
    // Red in the low byte.
    uint32_t color = 0;

    friend bool operator==(gutter_icon const&, gutter_icon const&) = default;
};

// What the gutter is drawn with besides its icons and line lists.
struct default_gutter_renderer {
    bool focused = false;
    // For relative line numbers; -1 when they are not shown.
    int64_t current_row = -1;
    ViewStyle const* style = nullptr;
    bool reference_document_set = false;
    UnicodeFont* font = nullptr;
    double width = 0;
    // LineChange values, one per region of `diff_lines`.
    std::vector<uint32_t> diff_markers;
    std::vector<SelectionRegion> diff_lines;
    double line_number_column_width = 0;
    // The row of the first visible line.
    int64_t first_diff_row = 0;
    // The texture of the deleted-line mark; none when it is not loaded.
    uint32_t deleted_mark_texture = 0xFFFFFFFFu;
};

struct gutter_draw_request {
    // Null: nothing is drawn.
    Canvas* canvas = nullptr;
    rect area;
    default_gutter_renderer gutter;
    std::vector<gutter_icon> icons;
    std::vector<gutter_line> caret_lines;
    std::vector<gutter_line> selection_lines;
    // When given, gets the text-area rectangle of each row holding a caret.
    std::vector<rect>* caret_rows = nullptr;
};

class TokenRenderer : public ref_counted {
public:
    // The width and height of the whole laid-out text.
    virtual vec2 content_extents(ViewStyle const& style) = 0;
    // The text point at a layout point.
    virtual int64_t hit_test(vec2 layout_point, hit_test_mode mode) = 0;
    // The top-left of a text point's placement, each coordinate rounded to
    // the nearest integer; the near form takes, at a wrap, the placement
    // whose x is nearer `x`.
    virtual vec2 text_to_layout(int64_t point) = 0;
    virtual vec2 text_to_layout_near(int64_t point, double x) = 0;
    // The gutter's line-number column, in device pixels, the mini-diff
    // strip included.
    virtual double line_number_column_width(bool line_numbers) = 0;
    // The text from the top-left to the bottom-right of a layout rectangle.
    virtual SelectionRegion text_region(rect const& layout_rect) = 0;
    // At most one fold button a line the rectangle shows, from `foldable`
    // (a region's a is its start; b is -1 while its end is not known).
    virtual std::vector<fold_button_entry> fold_button_rows(rect const& layout_rect,
                                                            std::vector<SelectionRegion> const& foldable) = 0;
    virtual void visible_layout_items(rect const& layout_rect, std::vector<visible_layout_item>* out) = 0;
    virtual void draw(token_draw_request const& request) = 0;
    virtual void draw_gutter(gutter_draw_request const& request) = 0;
    // The lines whose rows the next draw highlights.
    virtual void draw_line_highlights(rect const& area, std::vector<gutter_line> const& lines) = 0;

    // What the renderer was made with.
    virtual FoldData const* folds() const = 0;
    virtual float layout_width() const = 0;
    virtual float mini_diff_width() const = 0;
    virtual std::string const& color_scheme_name() const = 0;
};
