// Painting a layout through the recording context, and its hit tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "html/cascade.h"
#include "html/document.h"
#include "html/dom_node.h"
#include "html/html_parser.h"
#include "html/paint_layout.h"
#include "html/px_font_factory.h"
#include "html/specified_style.h"
#include "render/font_entry.h"
#include "render/glyph_run.h"
#include "tests/html/fixed_advance_font.h"
#include "tests/html/styled_document.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/recording_render_context.h"

namespace {

using minihtml::html_layout;

// Unlike a transparent root, this white one has a box of its own, which adds a fill to each paint
// that reaches it.
char const sheet[] =
    "html { font-size: 10px; line-height: 12px; font-family: DejaVu Sans; background-color: #ffffff } "
    "body { margin: 0 } .red { background-color: #ff0000 } .round { border-radius: 4px; background-color: #0000ff }";

// The order of the members matters. The document is given pointers to the fonts and images and a
// range into source, so these are declared before it and destroyed after it. For the same reason
// an object has to stay where it was built.
struct painted_document {
    std::string source;
    minihtml::px_font_factory fonts;
    test_support::counting_images images;
    minihtml::document doc{&fonts, &images};
    html_layout result;

    explicit painted_document(std::string body, double width = 200)
        : source("<html><head></head><body>" + body + "</body></html>") {
        // Styles need the parsed elements and the layout needs their computed styles, so these
        // three steps keep this order.
        minihtml::parse_html(substring(source), &doc);
        doc.apply_styles(minihtml::user_agent_style_sheet, substring(sheet), minihtml::initial_root_style());
        result = minihtml::layout(doc, width);
    }
};

// Writes each image it is asked for into the context's log.
class logging_images : public minihtml::layout_image_painter {
public:
    void draw_image(px_render_context* context, substring src, rect r) override {
        // The cast holds because paint, which hands over this painter, always paints into a
        // recording context. Writing to the same log lets a test see where images come among the
        // other calls.
        static_cast<recording_render_context*>(context)->log.push_back("image " + src.str() + " " +
                                                                       std::to_string(int(r.x0)));
    }
};

// Paints once into a fresh context and returns its log. The visible area is in scaled pixels,
// while the control area stays 300 by 400 and matters to the root background, which is off unless
// asked for.
std::vector<std::string> paint(painted_document const& d, rect visible, double scale = 1, bool root = false) {
    recording_render_context context;
    logging_images images;
    minihtml::layout_paint p;
    p.context = &context;
    p.visible = visible;
    p.scale = scale;
    p.control_area = {0, 0, 300, 400};
    p.root_background = 0xFF112233;
    p.root_background_visible = root;
    p.images = &images;
    minihtml::paint_layout(d.result, p);
    return context.log;
}

// The first word of each entry.
std::vector<std::string> kinds(std::vector<std::string> const& log) {
    std::vector<std::string> out;
    // An entry with no blank is kept whole, since find then returns npos.
    for (auto const& line : log) out.push_back(line.substr(0, line.find(' ')));
    return out;
}

// The line's runs are "x", a blank, the image, a blank and "link". The image is drawn in the rect
// batch, which leaves four glyph calls for the other runs, and only the link gives an underline.
// The rounded div is logged as "bordered" though it has no border.
TEST(paint_layout_threads, boxes_then_images_underlines_and_text_each_in_its_batch) {
    SKIP_WITHOUT_PINNED_FONTS();
    // The div's background makes its blanks visible runs, drawn as text too.
    painted_document d("<div class=\"round\"><span class=\"red\">x</span> <img src=\"a.png\"> <a href=\"h\">link</a></div>");
    auto const log = paint(d, {0, 0, 300, 400});
    std::vector<std::string> const expected = {
        "fill",  // the root
        "bordered", "fill", "begin_rect_batch", "image", "end_rect_batch", "begin_line_batch", "line",
        "end_line_batch", "begin_glyph_batch", "glyphs", "glyphs", "glyphs", "glyphs", "end_glyph_batch"};
    EXPECT_EQ(kinds(log), expected);
    // Red and blue change places: 0xAARRGGBB becomes 0xAABBGGRR.
    EXPECT_EQ(log[2].substr(0, 15), "fill 4278190335");
    // The lengths 15 and 19 cut each entry right after its colour, so the coordinates are not
    // compared.
    EXPECT_EQ(log[1].substr(0, 19), "bordered 4294901760");
    EXPECT_EQ(log[4], "image a.png " + std::to_string(int(d.result.lines[0].runs[2].r.x0)));
}

TEST(paint_layout_threads, the_root_background_covers_the_control_in_the_modified_colour) {
    SKIP_WITHOUT_PINNED_FONTS();
    painted_document d("<div>x</div>");
    auto const log = paint(d, {0, 0, 300, 400}, 1, true);
    ASSERT_FALSE(log.empty());
    // The fill is 300 px wide although the layout is only 200, and it comes before every box. The
    // swap turns 0xFF112233 into 0xFF332211.
    EXPECT_EQ(log[0], "fill " + std::to_string(minihtml::swap_red_blue(0xFF112233)) + " 0 0 300 400");
}

// The first line takes y 0..12 and the second div 112..124, so an area ending at 20 reaches only
// the first. A line is passed over by its height alone: right of all runs its batches still open
// and close, with nothing between.
TEST(paint_layout_threads, culled_boxes_lines_and_runs_make_no_calls) {
    SKIP_WITHOUT_PINNED_FONTS();
    painted_document d("<div>aaa</div><div class=\"red\" style=\"margin-top: 100px\">bbb</div>");
    // Only the first line and the root's box reach into this area.
    auto const top = paint(d, {0, 0, 300, 20});
    EXPECT_EQ(kinds(top), (std::vector<std::string>{"fill", "begin_rect_batch", "end_rect_batch", "begin_line_batch",
                                                     "end_line_batch", "begin_glyph_batch", "glyphs",
                                                     "end_glyph_batch"}));
    // Right of the 200 px root and of every run, the line's passes run empty.
    auto const right = paint(d, {250, 0, 300, 20});
    EXPECT_EQ(kinds(right), (std::vector<std::string>{"begin_rect_batch", "end_rect_batch", "begin_line_batch",
                                                       "end_line_batch", "begin_glyph_batch", "end_glyph_batch"}));
    // At scale 2 the second box lies at 2 × 112 and is drawn only when reached.
    auto const scaled = paint(d, {0, 300, 600, 400}, 2);
    // Scaled by 2, the content ends at 2 × 124 = 248, above the area's top at 300, so not even a
    // batch is opened.
    EXPECT_TRUE(scaled.empty());
}

// What each glyph call drew: the font and the glyphs' keys and places.
class glyph_recording_context : public recording_render_context {
public:
    // Places are compared as exact floats, which works because both sides come from the same
    // shaping of the same text.
    struct drawn {
        font_entry* font;
        std::vector<std::tuple<uint32_t, float, float>> glyphs;
        friend bool operator==(drawn const&, drawn const&) = default;
    };
    // The base call keeps the ordinary log going. The glyphs are copied out here, as the run is
    // only lent for the call. The x and y of the call are not kept, so comparisons cover the shape
    // of a run and not its place on the page.
    void draw_glyphs(font_entry* font, uint32_t colour, glyph_run const* run, uint32_t flags, double x,
                     double y) override {
        recording_render_context::draw_glyphs(font, colour, run, flags, x, y);
        drawn d{font, {}};
        for (uint32_t i = 0; i < run->count; ++i)
            d.glyphs.emplace_back(run->glyphs()[i].key, run->glyphs()[i].x, run->glyphs()[i].y);
        calls.push_back(std::move(d));
    }
    std::vector<drawn> calls;
};

// Each text run shaped afresh by the font its style has now.
std::vector<glyph_recording_context::drawn> shaped_afresh(html_layout const& l) {
    std::vector<glyph_recording_context::drawn> out;
    for (auto const& line : l.lines)
        for (auto const& run : line.runs) {
            if (run.text.begin == run.text.end || !run.style->face) continue;
            font_entry* const font = run.style->face->platform_font();
            owned_glyph_run const shaped(font->shape_text(run.text.begin, run.text.end));
            glyph_recording_context::drawn d{font, {}};
            for (uint32_t i = 0; i < shaped->count; ++i)
                d.glyphs.emplace_back(shaped->glyphs()[i].key, shaped->glyphs()[i].x, shaped->glyphs()[i].y);
            out.push_back(std::move(d));
        }
    return out;
}

std::vector<glyph_recording_context::drawn> painted_glyphs(html_layout const& l) {
    glyph_recording_context context;
    minihtml::layout_paint p;
    p.context = &context;
    // The area has to hold the whole layout: a culled run would be missing here but present in
    // shaped_afresh, which culls nothing.
    p.visible = {0, 0, 300, 400};
    p.scale = 1;
    minihtml::paint_layout(l, p);
    return context.calls;
}

// Runs keep their shaped text between paints; one whose style now has
// another face is shaped again by that face's font.
TEST(paint_layout_threads, a_run_painted_again_draws_what_its_font_shapes_now) {
    SKIP_WITHOUT_PINNED_FONTS();
    painted_document d("<p>one two</p><p><b>three</b> four</p>");
    auto const first = painted_glyphs(d.result);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, shaped_afresh(d.result));
    // The second paint may reuse the shaped text of the first and has to draw the same glyphs.
    EXPECT_EQ(painted_glyphs(d.result), first);

    minihtml::font_face* const larger = d.fonts.create_face(substring("DejaVu Sans"), 0, 23);
    ASSERT_TRUE(larger && larger->platform_font());
    // A copy of the first run's style with only the face changed, so the other runs keep their
    // font and the text stays the same.
    minihtml::computed_style restyled = *d.result.lines.front().runs.front().style;
    restyled.face = larger;
    d.result.lines.front().runs.front().style = &restyled;
    auto const again = painted_glyphs(d.result);
    EXPECT_EQ(again, shaped_afresh(d.result));
    EXPECT_EQ(again.front().font, larger->platform_font());
    EXPECT_NE(again.front(), first.front());
    // The copied style is a local that dies before the document, so the run must not go on
    // pointing to it. The face is released only after nothing refers to it.
    d.result.lines.front().runs.front().style = nullptr;
    d.fonts.release_face(larger);
}

TEST(hit_test_layout, padding_hits_and_the_right_edge_misses) {
    test_support::styled_document d(
        "<html><head></head><body><div id=\"block\" style=\"background-color: #eee; height: 40px\">"
        "<span id=\"s\" style=\"padding: 0 6px; background-color: #ff0\">ab</span>c</div></body></html>",
        "html { font-size: 10px; line-height: 10px } body { margin: 0 }");
    auto const l = minihtml::layout(d.doc, 100);
    ASSERT_EQ(l.lines.size(), 1u);
    auto const& runs = l.lines[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    // "ab" is 6..16 with padding 0..22; "c" follows at 22..27.
    auto const* span_text = runs[0].element;
    // At x 2 the point lies in the left padding, before the text begins at 6, and still hits the
    // span's text.
    EXPECT_EQ(minihtml::hit_test_layout(l, 2, 5), span_text);
    EXPECT_EQ(minihtml::hit_test_layout(l, 10, 5), span_text);
    // Right edges are exclusive: 22 ends the span's padding and already belongs to "c".
    EXPECT_EQ(minihtml::hit_test_layout(l, 22, 5), runs[1].element);
    EXPECT_EQ(minihtml::hit_test_layout(l, 27, 5), d.find("block"));  // x = x1 of c: the block's box
    EXPECT_EQ(minihtml::hit_test_layout(l, 50, 30), d.find("block"));
    EXPECT_EQ(minihtml::hit_test_layout(l, 50, 60), d.find("html") ? d.find("html") : nullptr);
    // The span starts at the x asked for and takes its height from the line. Above the first line
    // it has no height and sits at the y asked for.
    rect const span = minihtml::line_span_at(l, 7, 5);
    EXPECT_EQ(span.x0, 7);
    EXPECT_EQ(span.y0, l.lines[0].r.y0);
    EXPECT_EQ(span.y1, l.lines[0].r.y1);
    rect const above = minihtml::line_span_at(l, 7, -3);
    EXPECT_EQ(above.y0, -3);
    EXPECT_EQ(above.y1, -3);
}

// The inner box covers y 0..10 and comes later, so it is tried first at a point both might cover.
// At y 30 it misses, and the search has to go on to the outer box, 0..50. At 60 neither is hit,
// and the transparent root gives no answer.
TEST(hit_test_layout, an_outer_box_answers_below_a_later_inner_one) {
    test_support::styled_document d(
        "<html><head></head><body><div id=\"outer\" style=\"background-color: #eee; height: 50px\">"
        "<div style=\"background-color: #ddd; height: 10px\"></div></div></body></html>",
        "html { font-size: 10px; line-height: 10px; background-color: rgba(0, 0, 0, 0) } body { margin: 0 }");
    auto const l = minihtml::layout(d.doc, 100);
    EXPECT_EQ(minihtml::hit_test_layout(l, 5, 30), d.find("outer"));
    EXPECT_EQ(minihtml::hit_test_layout(l, 5, 60), nullptr);
}

}  // namespace
