// The passes of a draw as a recording render context and font see them:
// guides of the caret's stack, bracket styles by the caret's place, what a
// view without focus leaves out, and the selection's colours.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "render/texture_loader.h"
#include "tandril/text/renderer/fold_icon.h"
#include "tandril/text/syntax/selector_styler.h"
#include "tandril/text/syntax/styler.h"
#include "tests/tandril/text/renderer/drawing_fixture.h"

namespace {

// Each kind of guide and bracket has a colour of its own, so a recorded line or text tells by its
// colour alone which style the renderer chose for it.
constexpr uint32_t normal_colour = 0xff0000aa;
constexpr uint32_t active_colour = 0xff00aa00;
constexpr uint32_t stack_colour = 0xffaa0000;
constexpr uint32_t bracket_colour = 0xff0000ff;
constexpr uint32_t contents_colour = 0xffff0000;

// Records one draw at a time and sorts the recorded output by colour: guide_xs reads the render
// context's lines, drew_colour the font's texts.
class draw_passes : public drawing_fixture {
protected:
    // Characters are 10 wide and a tab is 40, so indent level n has its guide at 40n plus half a
    // pixel. All three guide kinds are enabled, which leaves the choice between them to the caret
    // and the focus.
    draw_passes() : drawing_fixture(10) {
        style.tab_width = 40;
        style.indent_guides =
            IndentGuideFlags::draw_normal | IndentGuideFlags::draw_active | IndentGuideFlags::draw_enclosing;
        SchemeGlobals& g = style.globals;
        g.guide = color::from_rgba32(normal_colour);
        g.active_guide = color::from_rgba32(active_colour);
        g.stack_guide = color::from_rgba32(stack_colour);
        g.brackets.foreground = color::from_rgba32(bracket_colour);
        g.bracket_contents.foreground = color::from_rgba32(contents_colour);
    }

    // Fills in what the tests share and leaves flags, selection and regions to the caller. The
    // records are cleared first, so expectations see this draw alone and one request can be drawn
    // again after a change. The style goes in by pointer, so a test may alter its globals between
    // two draws.
    void draw(token_draw_request& request) {
        request.canvas = &canvas;
        request.style = &style;
        request.area = {0, 0, 1000, 1000};
        clear_records();
        renderer->draw(request);
    }

    // The x of every vertical line drawn in the colour.
    std::vector<double> guide_xs(uint32_t colour) const {
        // One entry for each recorded line, in drawing order and with repeats kept. Comparing the
        // whole vector therefore also checks how many lines were drawn, not only where.
        std::vector<double> xs;
        for (std::string const& line : context.lines_starting("line")) {
            std::istringstream words(line);
            std::string word;
            uint32_t c;
            double x0, y0, x1, y1;
            words >> word >> c >> x0 >> y0 >> x1 >> y1;
            // The ends have equal x only in a vertical line, so horizontal lines of the same
            // colour, such as underlines, are left out.
            if (c == colour && x0 == x1) xs.push_back(x0);
        }
        return xs;
    }

    // Looks at drawn text only; a fill or polygon of the same colour doesn't count.
    bool drew_colour(uint32_t colour) const {
        for (auto const& d : font->drawn)
            if (d.colour == colour) return true;
        return false;
    }
};

TEST_F(draw_passes, a_caret_on_a_blank_line_takes_the_active_guides_of_the_next_line_with_text) {
    // Lines: "x", "\tif", "\t\tfoo", "", "\t\tbar", "\tend".
    std::u32string const text = U"x\n\tif\n\t\tfoo\n\n\t\tbar\n\tend\n";
    set_text(text);
    // The first of the two newlines, at 11, ends "foo"; the one after it, at 12, is all the blank
    // line holds, so the caret goes there.
    int64_t const blank = static_cast<int64_t>(text.find(U"\n\n")) + 1;
    token_draw_request request;
    request.flags = token_draw_flags::focused;
    request.selection = {SelectionRegion(blank, blank)};
    draw(request);
    // Pixel centres: levels 0 and 1 at 0.5 and 40.5.
    EXPECT_EQ(guide_xs(active_colour), std::vector<double>{40.5});
    // The next line with text, "\t\tbar", is two levels deep. Its innermost guide, level 1, is the
    // active one, and level 0 around it belongs to the stack. That uses up both levels, so no
    // normal guide remains.
    EXPECT_EQ(guide_xs(stack_colour), std::vector<double>{0.5});
    EXPECT_TRUE(guide_xs(normal_colour).empty());

    // Without focus no stack is measured: only normal guides.
    request.flags = 0;
    draw(request);
    EXPECT_TRUE(guide_xs(active_colour).empty());
    EXPECT_TRUE(guide_xs(stack_colour).empty());
    // A single entry at 40.5 also shows that the guide shared by "foo" and "bar" runs through the
    // blank line in one piece.
    EXPECT_EQ(guide_xs(normal_colour), (std::vector<double>{0.5, 40.5}));
}

TEST_F(draw_passes, brackets_take_their_style_by_where_the_caret_is_and_only_with_focus) {
    // "f(abc)": the pair at 1 and 6.
    set_text(U"f(abc)\n");
    // The pair's second position is after ")", so carets 1 and 2 touch "(" and carets 5 and 6
    // touch ")". Caret 3 touches neither and gives the contents style, and so does caret 0,
    // outside the pair. The last case repeats caret 1 without focus; its 0 equals neither colour,
    // so both must be absent.
    struct {
        int64_t caret;
        uint32_t flags;
        uint32_t shown;
    } const cases[] = {
        {1, token_draw_flags::focused, bracket_colour},  {2, token_draw_flags::focused, bracket_colour},
        {5, token_draw_flags::focused, bracket_colour},  {6, token_draw_flags::focused, bracket_colour},
        {3, token_draw_flags::focused, contents_colour}, {0, token_draw_flags::focused, contents_colour},
        {1, 0, 0},
    };
    for (auto const& c : cases) {
        token_draw_request request;
        request.flags = c.flags;
        request.bracket_region = SelectionRegion(1, 6);
        request.selection = {SelectionRegion(c.caret, c.caret)};
        draw(request);
        // Checked in both directions: the expected colour has to appear and the other one must
        // not.
        EXPECT_EQ(drew_colour(bracket_colour), c.shown == bracket_colour) << "caret " << c.caret;
        EXPECT_EQ(drew_colour(contents_colour), c.shown == contents_colour) << "caret " << c.caret;
    }
}

TEST_F(draw_passes, both_tag_names_take_the_tags_style_only_with_focus) {
    // "<ab>x</ab>": the names at 1..3 and 7..9.
    set_text(U"<ab>x</ab>\n");
    constexpr uint32_t tag_colour = 0xff00ff00;
    style.globals.tags.foreground = color::from_rgba32(tag_colour);
    for (bool focused : {true, false}) {
        token_draw_request request;
        // The tag regions are passed in both rounds, so the focus flag alone decides whether they
        // are styled.
        request.flags = focused ? token_draw_flags::focused : 0;
        request.tag_name_regions[0] = SelectionRegion(1, 3);
        request.tag_name_regions[1] = SelectionRegion(7, 9);
        draw(request);
        // Each name is drawn once in the tags' colour.
        size_t tagged = 0;
        // Adds 1 for each recorded text in the tag colour. A name drawn in two pieces, or a
        // bracket or slash drawn separately in that colour, would raise the count above two.
        for (auto const& d : font->drawn) tagged += d.colour == tag_colour;
        EXPECT_EQ(tagged, focused ? 2u : 0u) << (focused ? "focused" : "unfocused");
    }
}

TEST_F(draw_passes, the_selection_takes_the_inactive_colours_without_focus) {
    set_text(U"abcdef\n");
    // Both backgrounds are set for both rounds, so the colour in the record shows which one the
    // draw picked.
    style.globals.selection.background = color::from_rgba32(0xff111111);
    style.globals.inactive_selection.background = color::from_rgba32(0xff222222);
    for (bool focused : {true, false}) {
        token_draw_request request;
        request.flags = focused ? token_draw_flags::focused : 0;
        request.selection = {SelectionRegion(1, 4)};
        draw(request);
        std::vector<std::string> const polygons = context.lines_starting("polygon");
        // Has to stop the test on failure, since the next line reads the first element.
        ASSERT_EQ(polygons.size(), 1u);
        EXPECT_EQ(polygons[0], "polygon " + std::to_string(focused ? 0xff111111u : 0xff222222u) + " 4");
    }
}

TEST_F(draw_passes, a_list_foreground_gives_equal_identifiers_one_colour_even_split_by_a_selection) {
    SP<SelectorStyler> rules(new SelectorStyler);
    RuleStyle listed;
    listed.gradient = SP<GradientTable>(new GradientTable);
    // Green is the index and red is 255 less the index, so no two entries are equal: entry 0x10 is
    // 0xff0010ef. Equal colours therefore mean equal entries.
    for (uint32_t i = 0; i < 256; ++i) listed.gradient->entries[i] = 0xff000000u | i << 8 | (255 - i);
    rules->add_rule(substring("variable"), listed);
    SP<Styler> styler(new Styler(rules));
    ScopeName const* variable = scopes.intern(substring("source.test variable"));
    renderer = nullptr;
    // Built from tokens, not through set_text, because the words need the variable scope that the
    // rule matches. "count" is at 0 to 5 and again at 12 to 17, with "total" at 6 to 11.
    storage = storage_with({token(U"count", variable), token(U" ", plain), token(U"total", variable), token(U" ", plain),
                            token(U"count", variable), token(U"\n", plain)});
    renderer = SP<text_token_renderer>(new text_token_renderer(*storage, style, nullptr, 1000, 0));
    // First an empty selection, then one over "un" inside the second "count".
    for (SelectionRegion selected : {SelectionRegion(0, 0), SelectionRegion(14, 16)}) {
        token_draw_request request;
        request.styler = styler.get();
        request.selection = {selected};
        draw(request);
        std::map<std::string, std::set<uint32_t>> colours;
        // Gathers the colours by text: a set of one means that the word was drawn, and in one
        // colour wherever it was drawn whole.
        for (auto const& d : font->drawn) colours[d.text].insert(d.colour);
        EXPECT_EQ(colours["count"].size(), 1u) << "selection at " << selected.a;
        EXPECT_EQ(colours["total"].size(), 1u);
        // Holds only for words that fall on different entries. With 256 entries for all
        // identifiers, another pair of words could share one, so check this when changing them.
        EXPECT_NE(*colours["count"].begin(), *colours["total"].begin());
    }
}

TEST_F(draw_passes, block_carets_are_plain_fills_without_corners_or_border_and_polygons_with_them) {
    set_text(U"abc\n");
    token_draw_request request;
    request.block_carets = {{{10, 0, 20, 10}, 0xff00ff00u, 0}};
    style.globals.block_caret_corner_style = 0;
    style.globals.block_caret_corner_radius = 0;
    draw(request);
    // Only the last fill is compared, so fills recorded before the caret's don't matter.
    EXPECT_EQ(context.lines_starting("fill").back(), "fill " + std::to_string(0xff00ff00u) + " 10 0 20 10");
    EXPECT_TRUE(context.lines_starting("polygon").empty());

    // The corner style stays 0; the radius alone is enough to turn the fill into a polygon.
    style.globals.block_caret_corner_radius = 2;
    draw(request);
    EXPECT_EQ(context.lines_starting("polygon"), std::vector<std::string>{"polygon " + std::to_string(0xff00ff00u) + " 4"});
}

TEST_F(draw_passes, the_viewport_box_takes_its_opacity_and_is_left_out_at_zero) {
    set_text(U"abc\n");
    token_draw_request request;
    request.viewport = {{0, 0, 100, 50}, 0xff808080u, 0.5f};
    draw(request);
    // Only alpha is scaled: half of 0xff is 127.5, rounded up to 0x80, while the three 0x80
    // channels stay as they were.
    EXPECT_EQ(context.lines_starting("bordered"),
              std::vector<std::string>{"bordered " + std::to_string(0x80808080u) + " 0 0 100 50"});
    // At zero the box must not be recorded at all, not even as a fully transparent one.
    request.viewport.opacity = 0;
    draw(request);
    EXPECT_TRUE(context.lines_starting("bordered").empty());
}

TEST_F(draw_passes, a_fold_image_that_cannot_be_read_leaves_the_placeholders_without_icons) {
    // With no protocol serving "res://" the read ends at once, unreadable.
    if (!process_texture_loader()) set_process_texture_loader(new texture_loader);
    // A colour nothing else in this test uses, so a fill in it can be recognised below.
    style.globals.fold_marker = color::from_rgba32(0xff123456);
    set_text(U"if (x) {\n\tbody\n}\n");
    SP<FoldData> folds(new FoldData);
    // From the newline after "{" at 8 up to the "}" at 15, so the body is hidden and both braces
    // stay visible.
    folds->folded.add(SelectionRegion(8, 15));
    // set_text makes its renderer without folds, so it is replaced by one that has them, over the
    // same storage.
    renderer = SP<text_token_renderer>(new text_token_renderer(*storage, style, folds, 1000, 0));
    token_draw_request request;
    draw(request);
    // Drawn again so that the records checked below come from a draw made after the icon had
    // already been asked for.
    draw(request);
    // Loading the same path again gives the slot to query. The 10 is the height of the fixture's
    // font and must follow it.
    uint32_t const slot = process_texture_loader()->load(fold_icon_path_for(10), nullptr, nullptr);
    // A failed read counts as loaded too. This is checked first because "missing" only says
    // something once the read has ended.
    ASSERT_TRUE(process_texture_loader()->is_loaded(slot));
    EXPECT_TRUE(process_texture_loader()->is_missing(slot));
    for (std::string const& fill : context.lines_starting("fill"))
        EXPECT_NE(fill.rfind("fill " + std::to_string(0xff123456u), 0), 0u) << fill;
}

}  // namespace
