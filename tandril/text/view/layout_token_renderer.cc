/*
 * Answers geometry questions from one layout registered in a token storage, and keeps copies of
 * the draw requests it receives. The constructor registers the layout and the destructor removes
 * it. Positions and extents are looked up through a common step that updates the storage's layouts
 * first, and the region, fold and phantom queries build on those lookups. At the end is the
 * factory that chooses between an installed maker and this class.
 */
#include "tandril/text/view/layout_token_renderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "render/ui_scale.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// The factory owns the fonts; the layout only borrows one.
std::shared_ptr<UnicodeFont> borrowed(UnicodeFont* font) {
    // The aliasing constructor with an empty owner gives a pointer that owns nothing, so dropping
    // the layout never deletes the font. The font must therefore outlive the layout.
    return font ? std::shared_ptr<UnicodeFont>(std::shared_ptr<UnicodeFont>(), font) : nullptr;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double round_half_up(double v) { return std::floor(v + 0.5); }

}  // namespace

layout_token_renderer::layout_token_renderer(TokenStorage& storage, ViewStyle const& style, SP<FoldData> folds,
                                             float layout_width, float mini_diff_width)
    : storage(storage),
      folds_(folds ? std::move(folds) : SP<FoldData>(new FoldData)),
      layout_width_(layout_width),
      mini_diff_width_(mini_diff_width),
      color_scheme_(style.color_scheme),
      font(style.fonts.regular),
      padding_top(style.line_padding_top) {
    // Registered in the body because the item needs folds_, which is never null here: a null
    // argument was replaced by empty fold data. The parameter itself may have been moved from by
    // now.
    handle = storage.insert_item(renderer_layout_item(style, folds_.get(), layout_width));
}

LayoutItem renderer_layout_item(ViewStyle const& style, FoldData* folds, float layout_width) {
    LayoutItem item;
    item.font = borrowed(style.fonts.regular);
    item.tab_width = style.tab_width;
    item.padding_top = style.line_padding_top;
    item.padding_bottom = style.line_padding_bottom;
    // Without wrapping the width is the largest float, so no row reaches it. A negative layout
    // width counts as zero.
    item.wrap_width = style.word_wrap ? std::max(layout_width, 0.0f) : FLT_MAX;
    item.indent_wrapped_lines = style.indent_subsequent_lines ? 1 : 0;
    // The item takes a counted reference of its own to the same fold data the renderer holds.
    item.folds = SP<ref_counted>(folds);
    return item;
}

layout_token_renderer::~layout_token_renderer() {
    if (handle.index) storage.erase_item(*handle.index);
}

// The index is read through the handle after the update and is not kept between calls, so each
// question is answered from layouts that are up to date.
uint32_t layout_token_renderer::layout_index() {
    storage.update_layouts();
    return *handle.index;
}

vec2 layout_token_renderer::content_extents(ViewStyle const&) {
    LayoutExtent const extent = storage.layout_extent(layout_index());
    return {extent.width, extent.height};
}

int64_t layout_token_renderer::hit_test(vec2 layout_point, hit_test_mode mode) {
    uint32_t const index = layout_index();
    return storage.point_to_text(index, {layout_point.x, layout_point.y}, static_cast<hit_test::mode_t>(mode));
}

vec2 layout_token_renderer::text_to_layout(int64_t point) {
    uint32_t const index = layout_index();
    layout_point const p = storage.text_to_point(index, point);
    return {round_half_up(p.x), round_half_up(p.y)};
}

// The hint x picks between the two places a position has at a wrap; the result is rounded as in
// text_to_layout.
vec2 layout_token_renderer::text_to_layout_near(int64_t point, double x) {
    uint32_t const index = layout_index();
    layout_point const p = storage.text_to_point_hinted(index, point, x);
    return {round_half_up(p.x), round_half_up(p.y)};
}

double layout_token_renderer::line_number_column_width(bool line_numbers) {
    double const diff = to_device_pixels(mini_diff_width_);
    // Without line numbers a fixed margin remains, and the mini diff's width is added either way.
    if (!line_numbers) return to_device_pixels(14) + diff;
    double const last_row = static_cast<double>(storage.row_of(storage.size()));
    // Room for at least two digits. A last_row of 98 takes the logarithm of 100 and gives 2; a
    // last_row of 99 takes that of 101, which rounds up to 3. Adding 2 also keeps the logarithm
    // away from zero.
    double const digits = std::max(2.0, std::ceil(std::log10(last_row + 2)));
    // Without a font the digits take no width and only the fixed parts remain.
    double const zero = font ? font->cached_char_width(U'0') : 0;
    return to_device_pixels(3) + std::ceil(to_device_pixels(14) + zero * digits) + diff;
}

// The region runs from the text nearest the top left corner to the text nearest the bottom right
// one.
SelectionRegion layout_token_renderer::text_region(rect const& layout_rect) {
    return SelectionRegion(hit_test({layout_rect.x0, layout_rect.y0}, hit_test_mode::nearest),
                           hit_test({layout_rect.x1, layout_rect.y1}, hit_test_mode::nearest));
}

std::vector<fold_button_entry> layout_token_renderer::fold_button_rows(rect const& layout_rect,
                                                                      std::vector<SelectionRegion> const& foldable) {
    SelectionRegion const shown = text_region(layout_rect);
    std::vector<fold_button_entry> rows;
    for (SelectionRegion const& r : foldable) {
        // a is the beginning: b is -1 while the region's end is not known.
        if (r.a >= shown.begin() && r.a <= shown.end()) rows.push_back({text_to_layout(r.a).y + padding_top, r, false});
    }
    return rows;
}

void layout_token_renderer::visible_layout_items(rect const& layout_rect, std::vector<visible_layout_item>* out) {
    SelectionRegion const shown = text_region(layout_rect);
    for (PhantomEntry const& entry : storage.phantom_entries()) {
        // Only where an entry begins decides whether it is listed, with both ends of the shown
        // text included.
        if (entry.a < shown.begin() || entry.a > shown.end()) continue;
        PhantomObject* const object = entry.run->object.get();
        // An entry whose run has no object is still listed, with a null object and zero height.
        double const height = object ? object->measure(&entry.run->header, layout_width_, 0).second : 0;
        out->push_back({object, entry.region(), text_to_layout(entry.a), height});
    }
}

void layout_token_renderer::draw(token_draw_request const& request) {
    ++draws;
    last_request = request;
    item_styles.clear();
    item_regions.clear();
    // One style and one region set are stored for each item, a default one where the pointer is
    // null, so that the indexes of both lists match the items. The pointers in the kept request
    // are then cleared, as what they point at may be gone after the draw.
    for (region_draw_item& item : last_request.items) {
        item_styles.push_back(item.style ? *item.style : Style());
        item_regions.push_back(item.regions ? *item.regions : SelectionSet());
        item.style = nullptr;
        item.regions = nullptr;
    }
}

void layout_token_renderer::draw_gutter(gutter_draw_request const& request) { last_gutter_request = request; }

// The area is not recorded, only the lines.
void layout_token_renderer::draw_line_highlights(rect const&, std::vector<gutter_line> const& lines) {
    line_highlights = lines;
}

namespace {

token_renderer_maker installed_maker = nullptr;

}  // namespace

void set_token_renderer_maker(token_renderer_maker maker) { installed_maker = maker; }

SP<TokenRenderer> make_token_renderer(TokenStorage& storage, ViewStyle const& style, SP<FoldData> folds,
                                      float layout_width, float mini_diff_width) {
    // Only one of the two calls runs, so the folds are moved once.
    if (installed_maker) return installed_maker(storage, style, std::move(folds), layout_width, mini_diff_width);
    return SP<TokenRenderer>(new layout_token_renderer(storage, style, std::move(folds), layout_width,
                                                       mini_diff_width));
}
