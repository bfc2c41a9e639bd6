/*
 * Answers geometry questions about a text layout and draws its gutter. The layout item is
 * described at construction but put into the storage only by ensure_layout, which the queries call
 * first to get an up-to-date index. Questions about rows and inline objects walk the layout with a
 * sink and then filter what it recorded. Answers about points and regions are kept together with
 * the storage's two counters, and are reused only while both are unchanged. The gutter is built on
 * visible_lines, as are the fold buttons.
 */
#include "tandril/text/renderer/text_token_renderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "render/px_canvas.h"
#include "render/render_context.h"
#include "render/unicode_font.h"
#include "tandril/text/renderer/gutter_painter.h"
#include "tandril/text/token/storage/phantom_entry.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tandril/text/view/layout_token_renderer.h"

namespace {

// Halves go up for negative values too: -2.5 gives -2, where std::round would give -3.
double round_half_up(double v) { return std::floor(v + 0.5); }

// Beyond this many points the kept answers start again.
constexpr size_t known_points_limit = 4096;

// NaN and inverted rectangles meet nothing.
bool is_usable(rect const& r) { return r.x0 <= r.x1 && r.y0 <= r.y1; }

bool lists_start(std::vector<gutter_line> const& lines, int64_t start) {
    return std::any_of(lines.begin(), lines.end(), [&](gutter_line const& l) { return l.first == start; });
}

}  // namespace

// Null folds are replaced by the shared empty ones. The item is made from folds_, so folds_ has to
// be initialised before it.
text_token_renderer::text_token_renderer(TokenStorage& storage, ViewStyle const& style, SP<FoldData> folds,
                                         float layout_width, float mini_diff_width)
    : storage(storage),
      folds_(folds ? std::move(folds) : no_folds()),
      layout_width_(layout_width),
      mini_diff_width_(mini_diff_width),
      color_scheme_(style.color_scheme),
      fonts(style.fonts),
      item(renderer_layout_item(style, folds_.get(), layout_width)) {}

text_token_renderer::~text_token_renderer() {
    // The index is unset if nothing ever asked for the layout; then there is nothing to erase. The
    // storage has to outlive this object.
    if (handle.index) storage.erase_item(*handle.index);
}

// Inserts the item on the first call only, but updates the layouts on each, so an index from here
// refers to a current layout. Callers ask again rather than keep it.
uint32_t text_token_renderer::ensure_layout() {
    if (!handle.index) handle = storage.insert_item(item);
    storage.update_layouts();
    return *handle.index;
}

sink_metrics text_token_renderer::metrics() const {
    // Without a regular font the row height is the padding alone. A font size of 16 with paddings
    // 1 and 2 gives rows of 19.
    double const font_height = fonts.regular ? fonts.regular->size : 0;
    return {font_height + item.padding_top + item.padding_bottom, item.padding_top,
            item.tab_width > 0 ? item.tab_width : 1, fonts.regular};
}

vec2 text_token_renderer::content_extents(ViewStyle const& style) {
    LayoutExtent const extent = storage.layout_extent(ensure_layout());
    if (extent.height <= 0) return {extent.width, 0};
    // Leaves room below the last row for the selection outline, at least one pixel even without a
    // border: height 100 becomes 101 with border 0 and 103 with border 3. An empty layout gets
    // none.
    return {extent.width, extent.height + std::max(1, style.globals.selection_border_width)};
}

int64_t text_token_renderer::hit_test(vec2 layout_point, hit_test_mode mode) {
    uint32_t const index = ensure_layout();
    return storage.point_to_text(index, {layout_point.x, layout_point.y}, static_cast<hit_test::mode_t>(mode));
}

vec2 text_token_renderer::text_to_layout(int64_t point) {
    // Laid out first, so that the storage's counters include this layout.
    uint32_t const index = ensure_layout();
    auto const current = [this](uint64_t version, unsigned long measured) {
        return known_points_.blocks_version == version && known_points_.measured == measured;
    };
    if (current(storage.blocks().index.version(), storage.layout_recomputations())) {
        auto const found = known_points_.at.find(point);
        if (found != known_points_.at.end()) return found->second;
    }
    layout_point const p = storage.text_to_point(index, point);
    vec2 const answer{round_half_up(p.x), round_half_up(p.y)};
    // The query may have lexed and measured more: the answer belongs to
    // the layout as it is now.
    uint64_t const version = storage.blocks().index.version();
    unsigned long const measured = storage.layout_recomputations();
    // Kept answers share one pair of counters, so when the query itself has moved either, the
    // earlier ones are dropped before this one is stored. A full table is emptied the same way.
    if (!current(version, measured) || known_points_.at.size() >= known_points_limit) {
        known_points_.at.clear();
        known_points_.blocks_version = version;
        known_points_.measured = measured;
    }
    known_points_.at.emplace(point, answer);
    return answer;
}

// Nothing is kept here: known_points_ is keyed by the point alone and has no place for x.
vec2 text_token_renderer::text_to_layout_near(int64_t point, double x) {
    layout_point const p = storage.text_to_point_hinted(ensure_layout(), point, x);
    return {round_half_up(p.x), round_half_up(p.y)};
}

double text_token_renderer::line_number_column_width(bool line_numbers) {
    double const zero = fonts.regular ? fonts.regular->cached_char_width(U'0') : 0;
    // The width follows from the last row of the whole text, not from the rows in view, so
    // scrolling does not change it.
    return gutter_text_width(line_numbers, storage.row_of(storage.size()) + 1, zero, mini_diff_width_);
}

SelectionRegion text_token_renderer::text_region(rect const& layout_rect) {
    if (!is_usable(layout_rect)) return SelectionRegion(0, 0);
    // Laid out first, so that the storage's counters include this layout.
    ensure_layout();
    uint64_t const blocks_version = storage.blocks().index.version();
    unsigned long const measured = storage.layout_recomputations();
    for (known_region const& known : known_regions) {
        if (known.valid && known.blocks_version == blocks_version && known.measured == measured &&
            known.area == layout_rect)
            return known.region;
    }
    // The region spans the text nearest to the top-left and bottom-right corners. The counters
    // were read before these hit tests; if the tests move them, the stored entry does not match
    // and the next call asks again.
    SelectionRegion const region(hit_test({layout_rect.x0, layout_rect.y0}, hit_test_mode::nearest),
                                 hit_test({layout_rect.x1, layout_rect.y1}, hit_test_mode::nearest));
    known_regions[next_known] = {blocks_version, measured, layout_rect, region, true};
    // The slots are filled in turn, so a new answer replaces the oldest.
    next_known = (next_known + 1) % known_regions.size();
    return region;
}

SelectionRegion text_token_renderer::visible_text_range(rect const& r) {
    uint32_t const index = ensure_layout();
    if (!is_usable(r)) return SelectionRegion(0, 0);
    return storage.layout_blocks_range(index, r.y0, r.y1);
}

// Both edges are exclusive: for a rectangle from 40 to 60, lines at 20 to 40 and 60 to 80 are
// dropped. finish has to come before the filtering, as the last line is still open when the walk
// ends.
std::vector<line_entry> text_token_renderer::visible_lines(rect const& r) {
    uint32_t const index = ensure_layout();
    line_rows_sink sink(storage, metrics());
    if (!is_usable(r)) return {};
    storage.walk_layout(index, r.y0, r.y1, &sink);
    sink.finish();
    // The blocks reach beyond the rectangle; their lines outside it go.
    std::erase_if(sink.lines, [&](line_entry const& l) { return l.bottom <= r.y0 || l.top >= r.y1; });
    // The vector is a member of the sink, so a plain return would copy it.
    return std::move(sink.lines);
}

layout_state text_token_renderer::guide_stack_walk(int64_t from, int64_t to) {
    uint32_t const index = ensure_layout();
    // No observer is passed, since only the state at the end of the walk is wanted.
    return storage.walk_layout_range(index, from, to, nullptr);
}

std::vector<fold_button_entry> text_token_renderer::fold_button_rows(rect const& layout_rect,
                                                                    std::vector<SelectionRegion> const& foldable) {
    std::vector<fold_button_entry> rows;
    for (line_entry const& line : visible_lines(layout_rect)) {
        if (line.folded) {
            rows.push_back({line.glyph_top, {line.start, line.end}, true});
            continue;
        }
        // a is the beginning; b is -1 while the region's end is not known.
        auto found = std::find_if(foldable.begin(), foldable.end(), [&](SelectionRegion const& r) {
            // A region counts if it starts in the line, ends included, and goes on past it. For a
            // line from 10 to 20, {15, 40} and {15, -1} match but {15, 20} does not. The first
            // match in the list's order gives the line's single button.
            return r.a >= line.start && r.a <= line.end && (r.b < 0 || r.b > line.end);
        });
        if (found != foldable.end()) rows.push_back({line.glyph_top, *found, false});
    }
    return rows;
}

void text_token_renderer::visible_layout_items(rect const& layout_rect, std::vector<visible_layout_item>* out) {
    uint32_t const index = ensure_layout();
    if (storage.phantom_entries().empty() || !is_usable(layout_rect)) return;
    inline_box_sink sink(layout_rect);
    storage.walk_layout(index, layout_rect.y0, layout_rect.y1, &sink);
    for (layout_unit const& box : sink.boxes) {
        for (PhantomEntry const& entry : storage.phantom_entries()) {
            // Boxes and entries are paired by text offset, so entries that share an offset are all
            // reported. Results are added to what `out` already holds, with plain pointers that do
            // not keep the objects alive.
            if (entry.a != box.begin) continue;
            out->push_back({entry.run->object.get(), entry.region(), {box.left_x, box.band_top}, box.band_height});
        }
    }
}

void text_token_renderer::draw_line_highlights(rect const&, std::vector<gutter_line> const& lines) {
    // Only records the lines, replacing those of the previous call; the rectangle is not used.
    highlight_lines = lines;
}

void text_token_renderer::draw_gutter(gutter_draw_request const& request) {
    if (!request.canvas || !request.gutter.style) return;
    Canvas& canvas = *request.canvas;
    ViewStyle const& style = *request.gutter.style;
    gutter_painter painter(request.gutter, request.icons);
    double const x_gutter = painter.width();
    double const x_text = x_gutter + painter.margin();
    std::vector<line_entry> const lines = visible_lines(request.area);
    std::vector<uint8_t> caret(lines.size()), marked(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Both flag lists run parallel to `lines`. A line in both requests counts as a caret line
        // only, so its background is not filled twice.
        if (lists_start(request.caret_lines, lines[i].start)) caret[i] = 1;
        else if (lists_start(request.selection_lines, lines[i].start)) marked[i] = 1;
    }
    px_canvas* const target = dynamic_cast<px_canvas*>(&canvas);
    // Any other canvas leaves the context null; the batch calls are then skipped and the same
    // drawing calls go out one by one.
    px_render_context* const context = target ? target->render_context() : nullptr;
    if (request.caret_rows) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (caret[i])
                request.caret_rows->push_back({x_text, lines[i].top, request.area.x1 - request.area.x0, lines[i].bottom - 1});
    }
    if (style.highlight_gutter) {
        if (context) context->begin_rect_batch();
        color const colour = request.gutter.focused ? style.globals.line_highlight : style.globals.line_highlight_blend;
        for (size_t i = 0; i < lines.size(); ++i) {
            // A caret line's band covers the margin up to the text, a selection line's only the
            // gutter itself.
            if (caret[i]) canvas.fill_rect({0, lines[i].top, x_text + 1, lines[i].bottom}, colour);
            if (marked[i]) canvas.fill_rect({0, lines[i].top, x_gutter + 1, lines[i].bottom}, colour);
        }
        // Ended before the glyph batch begins, so the backgrounds are submitted ahead of the
        // numbers and icons that go over them.
        if (context) context->end_rect_batch();
    }
    if (context) {
        context->begin_glyph_batch();
        context->begin_rect_batch();
    }
    for (size_t i = 0; i < lines.size(); ++i) painter.draw_line(canvas, lines[i], caret[i], marked[i]);
    if (context) {
        context->end_rect_batch();
        context->end_glyph_batch();
        // The deleted marks get a rectangle batch of their own after all lines, which keeps them
        // above what draw_line put down for neighbouring rows.
        context->begin_rect_batch();
    }
    for (line_entry const& line : lines) painter.draw_deleted_marks(canvas, line);
    if (context) context->end_rect_batch();
}

SP<TokenRenderer> make_text_token_renderer(TokenStorage& storage, ViewStyle const& style, SP<FoldData> folds,
                                           float layout_width, float mini_diff_width) {
    // Cheap to call: no layout is inserted until the renderer is first asked something.
    return SP<TokenRenderer>(new text_token_renderer(storage, style, std::move(folds), layout_width, mini_diff_width));
}

void install_text_token_renderer() { set_token_renderer_maker(make_text_token_renderer); }
