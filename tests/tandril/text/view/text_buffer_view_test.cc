// TextBufferView over a real buffer and the least renderer, with a test face
// whose every advance is 8 and whose line height is its size in points. The
// expected geometry is worked out from the text and those metrics.

#include "tandril/text/token/buffer/text_buffer_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/default_directory.h"
#include "core/path_functions.h"
#include "render/ui_scale.h"
#include "tandril/text/view/layout_token_renderer.h"
#include "tests/render/fixed_advance_font.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"

namespace {

using text_buffer_testing::buffer_fixture;
using text_buffer_testing::u32;

// A face of whatever size gets this same advance, so a change of font size moves rows but not
// columns. Being a whole number, it keeps x coordinates exact, and many checks below can compare
// with EXPECT_EQ.
constexpr double advance = 8;
// The default font size, which the test face takes for its line height.
constexpr double line = 10;

// Hands out one test face for each combination of face name, flags and size, and keeps owning it.
// Views are given the address of the fixture's factory, so it has to outlive them; the tests hold
// their views in locals, which go before the fixture does.
class fixed_font_factory : public FontFactory {
public:
    UnicodeFont* get_font(std::string const& face, uint32_t flags, float size) override {
        // Looking up an unknown key puts an empty pointer in the map, which the next line fills. A
        // repeated request finds the slot filled and returns the same face, so the pointers handed
        // out stay valid and equal for as long as the factory lives.
        auto& slot = fonts[{face, flags, size}];
        if (!slot) slot = std::make_unique<fixed_advance_font>(size, static_cast<float>(advance));
        return slot.get();
    }

private:
    std::map<std::tuple<std::string, uint32_t, float>, std::unique_ptr<UnicodeFont>> fonts;
};

// Joins the shared buffer of buffer_fixture with a font factory. Views made in one test share that
// buffer and its settings, so a loop over cases has to undo whatever it sets on the buffer.
struct view_fixture : ::testing::Test, buffer_fixture {
    // Views read their settings at once; without wrapping unless a test
    // turns it on.
    SP<TextBufferView> make_view(bool wrap = false) {
        // Both keys are set before the single notification, so the view reads the face and the
        // wrapping together.
        SP<TextBufferView> view = buffer->create_view(&fonts, false);
        view->get_settings()->set("font_face", value("Fixed"));
        view->get_settings()->set("word_wrap", value::make_bool(wrap));
        view->get_settings()->notify_changed();
        return view;
    }
    // Sets a key on the view's own layer and then notifies, since setting alone tells nobody. A
    // key that belongs to the buffer has left the view's layer by the time this returns.
    void set_view(TextBufferView& view, char const* key, value v) {
        view.get_settings()->set(key, std::move(v));
        view.get_settings()->notify_changed();
    }
    // Appends at the end, so a test that wants fresh text in a used buffer has to erase the old
    // text first.
    void type(std::string const& text) { buffer->insert(buffer->size(), u32(text), true, false); }

    fixed_font_factory fonts;
};

// Row and column of each text point, counted on the string.
vec2 grid_point(std::string const& text, int64_t point) {
    // Walks the bytes before the point, so the text must be ASCII, with one byte for each
    // character, and the point at most the text's length. In "abc\n\ndefgh\nij", point 3 is the
    // break after "abc" and gives {24, 0}; point 7 comes after two breaks and two characters and
    // gives {16, 20}.
    double row = 0, column = 0;
    for (int64_t i = 0; i < point; ++i) {
        if (text[static_cast<size_t>(i)] == '\n') {
            ++row;
            column = 0;
        } else {
            ++column;
        }
    }
    return {column * advance, row * line};
}

// Sets each key on the first view and then looks in three places: that view's own layer, the
// buffer's own layer, and the second view's lookup. The same two views serve all rows, which works
// because no key comes twice.
TEST_F(view_fixture, buffer_level_keys_set_on_a_view_move_to_the_buffer) {
    SP<TextBufferView> first = make_view();
    SP<TextBufferView> second = make_view();
    struct case_ {
        char const* key;
        value v;
        bool buffer_level;
    } const cases[] = {
        {"tab_size", value::make_int(3), true},
        {"font_size", value::make_int(12), true},
        {"word_separators", value("-"), true},
        {"reload_file_on_change", value::make_bool(false), true},
        {"draw_centered", value::make_bool(true), false},
        {"rulers", value("not a list"), false},
    };
    for (case_ const& c : cases) {
        set_view(*first, c.key, c.v);
        SCOPED_TRACE(c.key);
        value const* own = first->get_settings()->get_own(c.key);
        value const* shared = buffer->get_settings()->get_own(c.key);
        value const* seen = second->get_settings()->get(c.key);
        // A buffer's key must be gone from the view that was given it, and the second view must
        // see it without having been told directly. A view's key stays where it was set, and
        // neither the buffer nor the second view may see it.
        if (c.buffer_level) {
            EXPECT_EQ(own, nullptr);
            ASSERT_NE(shared, nullptr);
            EXPECT_EQ(*shared, c.v);
            ASSERT_NE(seen, nullptr);
            EXPECT_EQ(*seen, c.v);
        } else {
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(shared, nullptr);
            EXPECT_EQ(seen, nullptr);
        }
    }
    EXPECT_EQ(buffer->tab_size(), 3) << "the buffer re-read its settings";
    // The tab size of 3 from the first row still holds here. The font size has become 12
    // meanwhile, but the test face keeps its advance of 8, so the tab is 24 wide.
    EXPECT_EQ(second->style.tab_width, 3 * advance) << "the other view re-read its settings";
}

// The new layer stands alone, with no link to the buffer's settings, so moving a key to the buffer
// does not bring a change back to the view through that layer. The view must still decode its
// remaining keys, and tell its listeners exactly once.
TEST_F(view_fixture, a_layer_given_without_the_buffers_parent_is_still_read_whole) {
    SP<TextBufferView> view = make_view();
    SP<settings> loose(new settings);
    loose->set("tab_size", value::make_int(6));
    loose->set("draw_centered", value::make_bool(true));
    int reads = 0;
    // Added after make_view has done its own notifying, so the count covers set_settings alone.
    view->add_settings_listener(this, [&] { ++reads; });
    view->set_settings(loose);
    EXPECT_EQ(loose->get_own("tab_size"), nullptr);
    EXPECT_EQ(buffer->tab_size(), 6);
    EXPECT_TRUE(view->style.draw_centered) << "the view's own keys are decoded though no nested read ran";
    EXPECT_EQ(reads, 1);
    // The listener refers to the local counter, which is destroyed before the view because it was
    // declared later, so it is taken off first.
    view->remove_listeners(this);
}

// Sizes are in points, held between 2 and 128, and come back multiplied by 4/3: 12.5 points give
// about 16.67 pixels, and 200 points are cut to 128 before the conversion. An absent size and one
// that is not a number both fall back to 10.
TEST_F(view_fixture, font_size_is_clamped_then_given_in_pixels) {
    SP<TextBufferView> view = make_view();
    struct case_ {
        value size;
        double points;
    } const cases[] = {
        {value(), 10}, {value::make_int(1), 2}, {value::make_int(200), 128}, {value::make_double(12.5), 12.5},
        {value("big"), 10},
    };
    for (case_ const& c : cases) {
        // A null in the table stands for an absent key, so the key is erased and not set to null.
        if (c.size.is_null()) {
            buffer->get_settings()->erase("font_size");
        } else {
            buffer->get_settings()->set("font_size", value(c.size));
        }
        // Nothing has been notified since the size was changed, so the answer must come from the
        // settings as they stand at this call, not from values decoded earlier.
        auto const [face, pixels] = view->font_face_and_size();
        EXPECT_EQ(face, "Fixed");
        EXPECT_FLOAT_EQ(pixels, static_cast<float>(c.points * 4 / 3)) << c.points;
    }
    // The face was given through a view, and either layer could supply it; only with both cleared
    // does the default name show.
    buffer->get_settings()->erase("font_face");
    view->get_settings()->erase("font_face");
    EXPECT_EQ(view->font_face_and_size().first, "Monospace");
}

// The text is 200 high and its widest row 248, seen through a viewport of 100 by 50. Without
// scrolling past the end the lowest position is 200 - 50 = 150. With a setting of 1 the last line
// can reach the top, at 190. A setting of 0.5 gives 200 - 10 - 25 = 165: the last line stays in
// view with half a viewport above it, which is not the 170 halfway between the two ends. True
// counts as 1 and false as 0.
TEST_F(view_fixture, max_viewport_position_follows_scroll_past_end) {
    int const lines = 20;
    int const longest = 30;
    std::string text(longest, 'x');
    for (int i = 1; i < lines; ++i) text += "\nx";
    type(text);
    SP<TextBufferView> view = make_view();
    view->viewport_size = {100, 50};
    double const height = lines * line;
    // The line break ending the longest line is measured as a space.
    double const width = (longest + 1) * advance;
    struct case_ {
        value past_end;
        double y;
    } const cases[] = {
        {value::make_double(0), height - 50},
        {value::make_bool(false), height - 50},
        {value::make_double(1), height - line},
        {value::make_bool(true), height - line},
        {value::make_double(0.5), height - line - 25},
    };
    for (case_ const& c : cases) {
        set_view(*view, "scroll_past_end", c.past_end);
        vec2 const most = view->max_viewport_position();
        EXPECT_DOUBLE_EQ(most.y, c.y) << view->style.scroll_past_end;
        // Two spare advances are left to the right of the widest row: 248 - 100 + 16 = 164.
        EXPECT_DOUBLE_EQ(most.x, width - 100 + 2 * advance);
        vec2 const scrollable = view->scrollable_extents();
        EXPECT_DOUBLE_EQ(scrollable.y, height - 50) << "scrollable extents ignore scroll_past_end";
    }
    // The viewport is now larger than the text both ways, and the differences would be negative;
    // the results stop at 0.
    view->viewport_size = {1000, 1000};
    EXPECT_EQ(view->max_viewport_position().x, 0);
    EXPECT_EQ(view->scrollable_extents().y, 0);
}

// Each row asks for animation and checks whether it is granted. The limit is one line height and a
// little over 1 pixel: a move of 11 jumps, one of 11.5 is animated. Distance is measured in a
// straight line, so 6 across and 8 down count as 10 and jump. That holds only from rest, when the
// displayed position equals the target.
TEST_F(view_fixture, short_scrolls_from_rest_are_not_animated) {
    SP<TextBufferView> view = make_view();
    std::vector<std::tuple<bool, double, double>> calls;
    view->viewport_callback = [&](bool animate, double x, double y) { calls.emplace_back(animate, x, y); };
    struct case_ {
        vec2 displayed;
        vec2 target;
        vec2 to;
        bool animated;
    } const cases[] = {
        {{0, 0}, {0, 0}, {0, line + 1}, false},
        {{0, 0}, {0, 0}, {0, line + 2}, true},
        {{0, 0}, {0, 0}, {-(line + 1), 0}, false},
        {{40, 40}, {40, 40}, {40 + 6, 40 + 8}, false},
        {{0, 100}, {0, 100}, {0, 100 - (line + 1.5)}, true},
        // A scroll in flight stays animated however short the step.
        {{0, 0}, {0, 5}, {0, 6}, true},
    };
    for (case_ const& c : cases) {
        calls.clear();
        // Puts displayed position and target in place without calling back; the check for exactly
        // one call after the next line relies on that.
        view->set_viewport_state(c.displayed, c.target);
        view->set_viewport_position(true, c.to.x, c.to.y);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(std::get<0>(calls[0]), c.animated) << c.to.x << ", " << c.to.y;
        // The target takes the new position at once, animated or not; the callback is what moves
        // the display there.
        EXPECT_EQ(view->viewport_target.x, c.to.x);
        EXPECT_EQ(view->viewport_target.y, c.to.y);
    }
    calls.clear();
    view->set_viewport_position(true, view->viewport_target.x, view->viewport_target.y);
    EXPECT_TRUE(calls.empty()) << "the current target is no move";
    // The fraction is dropped, so 33.9 becomes 33 and not the nearer 34.
    view->set_viewport_y(false, 33.9);
    EXPECT_EQ(view->viewport_target.y, 33) << "rounded down";
}

// Scrolling sideways makes no sense once rows fit the width, so x returns to 0 and y is kept. The
// move belongs to the change from unwrapped to wrapped: a view already wrapped stays at 50 when it
// is given the same value again, and a view at x 0 has no move to report.
TEST_F(view_fixture, turning_wrap_on_while_scrolled_right_returns_to_the_left_edge) {
    struct case_ {
        bool wrapped_before;
        double x;
        bool scrolls;
    } const cases[] = {{false, 50, true}, {false, 0, false}, {true, 50, false}};
    for (case_ const& c : cases) {
        SP<TextBufferView> view = make_view(c.wrapped_before);
        std::vector<vec2> moves;
        view->viewport_callback = [&](bool, double x, double y) { moves.push_back({x, y}); };
        view->set_viewport_state({c.x, 30}, {c.x, 30});
        set_view(*view, "word_wrap", value::make_bool(true));
        EXPECT_EQ(moves.size(), c.scrolls ? 1u : 0u);
        EXPECT_EQ(view->viewport_target.x, c.scrolls ? 0 : c.x);
        EXPECT_EQ(view->viewport_target.y, 30);
    }
}

// The text is 80 wide and the gutter 20. From 0 to 300 there are 200 pixels over, so the text
// starts at 100; from 15 to 301 half of 186 is 93, which gives 108. From 0 to 90 the half is -5,
// and the text then starts right after the gutter, at 20.
TEST_F(view_fixture, draw_centered_centres_narrow_text_and_never_shifts_wide_text_left) {
    type("0123456789");
    SP<TextBufferView> view = make_view();
    double const text_width = 10 * advance;
    double const gutter = 20;
    struct case_ {
        bool centred;
        double left;
        double right;
    } const cases[] = {{false, 0, 300}, {true, 0, 300}, {true, 15, 301}, {true, 0, 90}, {true, 0, 50}};
    for (case_ const& c : cases) {
        set_view(*view, "draw_centered", value::make_bool(c.centred));
        rect const area = view->text_area(gutter, c.left, 3, c.right, 70);
        // Centred in what the gutter leaves, counted from the left edge.
        double const centred_left = c.left + std::floor((c.right - c.left - gutter - text_width) / 2);
        // Centring applies only if it moves the text to the right of the gutter's edge. Otherwise
        // the plain position holds, which keeps wide text from sliding under the gutter.
        double const expected = c.centred && centred_left > c.left + gutter ? centred_left : c.left + gutter;
        EXPECT_DOUBLE_EQ(area.x0, expected) << c.centred << " " << c.left << " " << c.right;
        EXPECT_EQ(area.y0, 3);
        EXPECT_EQ(area.x1, c.right);
        EXPECT_EQ(area.y1, 70);
    }
}

// The steps run in order on one view, each starting from what the last one left. The expected
// counts are 1, 0, 1, 1, 1, 0, 1, 0, 0, 1: giving the same text again, or removing a key that is
// not there, tells nobody.
TEST_F(view_fixture, status_texts_notify_once_per_change) {
    SP<TextBufferView> view = make_view();
    int notified = 0;
    view->add_status_listener(this, [&] { ++notified; });
    // Inside this test these names hide the fixture's set function, so settings cannot be set
    // through it here.
    enum op { set, erase };
    struct case_ {
        op kind;
        char const* key;
        char const* text;
    } const steps[] = {
        {set, "a", "one"}, {set, "a", "one"}, {set, "a", "two"}, {set, "b", "x"}, {set, "a", ""},
        {erase, "a", ""},  {erase, "b", ""},  {erase, "c", ""},  {set, "c", ""},  {set, "c", "y"},
    };
    std::map<std::string, std::string> model;
    for (case_ const& step : steps) {
        // A copy of the model from before the step decides whether a notification is due, so the
        // table need not spell out the counts.
        std::map<std::string, std::string> const before = model;
        // An empty text means removal: set_status with "" must drop the key from status_texts,
        // just as erase_status does.
        if (step.kind == erase || std::string(step.text).empty()) {
            model.erase(step.key);
            if (step.kind == erase) {
                view->erase_status(step.key);
            } else {
                view->set_status(step.key, step.text);
            }
        } else {
            model[step.key] = step.text;
            view->set_status(step.key, step.text);
        }
        int const expected = model != before ? 1 : 0;
        EXPECT_EQ(notified, expected) << step.key << " " << step.text;
        notified = 0;
        EXPECT_EQ(view->status_texts(), model);
        // An absent key reads as an empty string. Counting first keeps the model's operator[] from
        // adding the key, which would spoil the comparison in the next step.
        EXPECT_EQ(view->status_text(step.key), model.count(step.key) ? model[step.key] : "");
    }
    view->remove_listeners(this);
    view->set_status("z", "gone");
    EXPECT_EQ(notified, 0);
}

// Views with equal layout conditions point to one renderer, and the test follows that sharing by
// comparing addresses. Folds belong to the selection object: the minimap shares that of the main
// view and follows its folds, while the split view has its own and keeps the old renderer.
TEST_F(view_fixture, views_share_a_renderer_until_their_folds_differ) {
    type("alpha beta gamma\ndelta epsilon\nzeta");
    SP<TextBufferView> main = make_view();
    SP<TextBufferView> split = make_view();
    SP<TextBufferView> minimap = make_view();
    minimap->share_selection(*main);
    ASSERT_TRUE(main->renderer);
    EXPECT_EQ(main->renderer, split->renderer);
    EXPECT_EQ(main->renderer, minimap->renderer);

    int folds_told = 0;
    // Listens on the minimap although the folds are set on the main view, which shows that the
    // change reaches views sharing the selection.
    minimap->add_folds_listener(this, [&] { ++folds_told; });
    SP<FoldData> folded(new FoldData);
    // Covers "beta gamma" and stops at the break. The main view's widest row is then "delta
    // epsilon" with 13 characters, against 16 for the unfolded first row in the split view.
    folded->folded.add(SelectionRegion(6, 16));
    main->set_folds(folded);
    EXPECT_EQ(main->renderer->folds(), folded.get());
    EXPECT_NE(main->renderer, split->renderer) << "a view with other folds lays out alone";
    EXPECT_TRUE(split->renderer->folds()->folded.empty());
    EXPECT_EQ(minimap->renderer, main->renderer) << "views on one selection object fold together";
    EXPECT_EQ(folds_told, 1);
    EXPECT_LT(main->layout_extents().x, split->layout_extents().x) << "the folded text takes less room";

    main->set_layout_width(500);
    EXPECT_EQ(minimap->renderer, main->renderer) << "no wrapping: the width does not matter for the layout";
    // Created after the main view was given 500, so the two disagree on the layout width when
    // sharing is decided.
    SP<TextBufferView> other_width = make_view();
    other_width->share_selection(*main);
    EXPECT_NE(other_width->renderer, main->renderer) << "the layout widths differ";
    other_width->set_layout_width(500);
    // Without wrapping a new width does not by itself replace the renderer, so the search for one
    // to share has to be asked for.
    other_width->rebuild_renderer();
    EXPECT_EQ(other_width->renderer, main->renderer);
    minimap->remove_listeners(this);
}

// Checks points 0 to 13, which takes in the line breaks, the empty line and the end of the text,
// against positions counted by grid_point.
TEST_F(view_fixture, text_and_layout_points_convert_both_ways) {
    std::string const text = "abc\n\ndefgh\nij";
    type(text);
    SP<TextBufferView> view = make_view();
    for (int64_t point = 0; point <= static_cast<int64_t>(text.size()); ++point) {
        vec2 const expected = grid_point(text, point);
        vec2 const placed = view->text_to_layout(point);
        EXPECT_EQ(placed.x, expected.x) << point;
        EXPECT_EQ(placed.y, expected.y) << point;
        // One pixel into a cell 8 wide and halfway down the row, so the nearest text point is the
        // cell's left edge and not the next one.
        vec2 const inside = {expected.x + 1, expected.y + line / 2};
        EXPECT_EQ(view->layout_to_text(inside), point);
        EXPECT_EQ(view->layout_to_text_up(inside), point);
        EXPECT_EQ(view->layout_to_text_down({inside.x, inside.y - 1}), point);
        view->zoom_level = 2;
        // A view position is multiplied by the zoom to reach the layout, so at zoom 2 the halved
        // position lands on the same spot.
        EXPECT_EQ(view->text_point_at({inside.x / 2, inside.y / 2}), point);
        view->zoom_level = 1;
    }
    // The set is replaced by an empty one first, so that whatever selection the view started with
    // cannot affect the answer.
    view->edit_selection() = SelectionSet();
    view->edit_selection().add(SelectionRegion(1, 3));
    EXPECT_TRUE(view->is_over_selection(grid_point(text, 2)));
    EXPECT_FALSE(view->is_over_selection(grid_point(text, 7)));
    view->edit_selection() = SelectionSet();
    view->edit_selection().add(SelectionRegion(2, 2));
    EXPECT_FALSE(view->is_over_selection(grid_point(text, 2))) << "a lone caret is no selection";
}

// Works out the column as scaled paddings plus digits, and the gutter from the column. For 150
// lines at scale 2 with the diff strip the column is 6 + ceil(28 + 3 * 8) + 8 = 66. The digits'
// advance is not scaled, since it comes from the font.
TEST_F(view_fixture, line_number_column_and_gutter_widths) {
    // The scale is global, so the old one is kept and put back at the end for the tests that
    // follow.
    double const previous = set_ui_scale(1);
    struct case_ {
        int lines;
        double scale;
        bool line_numbers;
        bool mini_diff;
    } const cases[] = {
        {1, 1, true, true},   {9, 1, true, true},  {99, 1, true, false}, {100, 1, true, true},
        {150, 2, true, true}, {1000, 1.2, true, true}, {5, 1, false, true}, {5, 2, false, false},
    };
    for (case_ const& c : cases) {
        SelectionRegion everything(0, buffer->size());
        buffer->erase(everything);
        std::string text;
        // One break fewer than the lines wanted, since text without a break is already one line.
        for (int i = 1; i < c.lines; ++i) text += "\n";
        type(text);
        set_ui_scale(c.scale);
        SP<TextBufferView> view = make_view();
        set_view(*view, "line_numbers", value::make_bool(c.line_numbers));
        set_view(*view, "mini_diff", value::make_bool(c.mini_diff));
        // Each length is rounded by itself after scaling. At 1.2 the 14 becomes 17, the 3 becomes
        // 4 and the strip of 4 becomes 5, so rounding only the sum could give another width.
        auto px = [&](double v) { return std::round(v * c.scale); };
        // The scheme's diff strip of 3 is widened to 4.
        double const diff = c.mini_diff ? 4 : 0;
        // Room for two digits is the least, so 1, 9 and 99 lines share one width and the column
        // first grows at 100.
        double const digits = std::max<double>(2, static_cast<double>(std::to_string(c.lines).size()));
        double const column =
            c.line_numbers ? px(3) + std::ceil(px(14) + advance * digits) + px(diff) : px(14) + px(diff);
        EXPECT_DOUBLE_EQ(view->line_number_column_width(), column) << c.lines << " lines at " << c.scale;
        // The strip counts a second time here, unscaled, on top of its scaled share in the column.
        // Turning the fold buttons off changes the last part from 13 to 1, and turning the gutter
        // off leaves the margin alone.
        EXPECT_DOUBLE_EQ(view->gutter_width(), column + view->style.margin + diff + px(13));
        set_view(*view, "fold_buttons", value::make_bool(false));
        EXPECT_DOUBLE_EQ(view->gutter_width(), column + view->style.margin + diff + px(1));
        set_view(*view, "gutter", value::make_bool(false));
        EXPECT_DOUBLE_EQ(view->gutter_width(), view->style.margin);
    }
    set_ui_scale(previous);
}

// The view width of 200 less one advance gives 192. A wrap width of 10 gives 81 and by default
// replaces the view's width altogether, so a new view width changes nothing. With "min" or "max"
// the view's width takes part in the choice, and a new renderer is expected even in the last row,
// where 241 beats 192 anyway.
TEST_F(view_fixture, the_layout_width_matters_only_while_wrapping_to_it) {
    struct case_ {
        bool wrap;
        char const* wrap_width;
        char const* style;
        double effective;
        bool rebuilt;
    } const cases[] = {
        {false, nullptr, nullptr, 200 - advance, false},
        {true, nullptr, nullptr, 200 - advance, true},
        // A wrap width of 10 characters is 10 advances and one pixel.
        {true, "10", nullptr, 10 * advance + 1, false},
        {true, "10", "min", 10 * advance + 1, true},
        {true, "10", "max", 200 - advance, true},
        {true, "30", "max", 30 * advance + 1, true},
    };
    for (case_ const& c : cases) {
        SP<TextBufferView> view = make_view(c.wrap);
        // The wrap width is a buffer's setting; the style a view's.
        if (c.wrap_width) set("wrap_width", value::make_int(std::stoi(c.wrap_width)));
        if (c.style) set_view(*view, "wrap_width_style", value(c.style));
        // Held, so that a new renderer cannot take its address.
        SP<TokenRenderer> before = view->renderer;
        view->set_layout_width(200);
        EXPECT_DOUBLE_EQ(view->effective_layout_width(), c.effective);
        EXPECT_EQ(view->renderer != before, c.rebuilt) << c.wrap << " " << (c.style ? c.style : "");
        // A renderer that was kept may still carry an earlier width, so its width is compared only
        // after a rebuild.
        if (c.rebuilt) {
            EXPECT_DOUBLE_EQ(view->renderer->layout_width(), c.effective);
        }
        before = view->renderer;
        view->set_layout_width(200);
        EXPECT_EQ(view->renderer, before) << "an equal width does nothing";
        // The buffer outlives the row, and the next row must not inherit its wrap width. The style
        // goes with the view.
        buffer->get_settings()->erase("wrap_width");
    }
}

TEST_F(view_fixture, extents_for_another_width_lay_out_wrapped_rows_for_it) {
    int const length = 40;
    type(std::string(length, 'w'));
    SP<TextBufferView> view = make_view(true);
    view->set_layout_width(1000);
    for (double width : {100.0, 57.0, 400.0}) {
        // One advance is held back from the width before characters are counted. At 100 that
        // leaves 11 to a row, so 40 characters take 4 rows; at 57 it leaves 6 and they take 7
        // rows.
        double const per_row = std::floor((width - advance) / advance);
        double const rows = std::ceil(length / per_row);
        vec2 const extents = view->layout_extents_for_width(static_cast<float>(width));
        EXPECT_DOUBLE_EQ(extents.y, rows * line) << width;
    }
    // The questions about other widths must not have touched the view's own layout, which still
    // holds the 40 characters in one row of 320.
    EXPECT_DOUBLE_EQ(view->layout_extents_for_width(1000).y, line);
    EXPECT_DOUBLE_EQ(view->layout_extents().x, length * advance);
}

// A scroll area asks for the extents at the width it is about to give; the
// view then lays the text out once for that width, not twice.
TEST_F(view_fixture, a_width_asked_about_and_then_given_is_laid_out_once) {
    // Lines of 5 to 59 characters, each wrapped at 300 pixels.
    std::string text;
    std::vector<int> lengths;
    for (int i = 0; i < 400; ++i) {
        // Spreads the lengths so that some lines wrap and others do not: 36 characters fit a row
        // at width 300, and 51 at 420.
        lengths.push_back(5 + (i * 37) % 55);
        text += std::string(static_cast<size_t>(lengths.back()), 'w') + "\n";
    }
    type(text);
    auto wrapped_height = [&](double width, double row) {
        double const per_row = std::floor((width - advance) / advance);
        double rows = 1;  // the empty last line
        for (int n : lengths) rows += std::ceil(n / per_row);
        return rows * row;
    };
    struct case_ {
        char const* name;
        double asked;
        double given;
        // A setting changed between the question and the new width.
        bool padding_changed;
        bool measured_again;
    } const cases[] = {
        {"the width asked about", 300, 300, false, false},
        {"another width", 300, 420, false, true},
        {"the style changed in between", 300, 300, true, true},
    };
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.name);
        SP<TextBufferView> view = make_view(true);
        // At this width 124 characters fit a row and no line wraps, so both 300 and 420 need a
        // layout different from the one in place.
        view->set_layout_width(1000);
        TokenStorage const& storage = buffer->storage();
        EXPECT_DOUBLE_EQ(view->layout_extents_for_width(static_cast<float>(c.asked)).y, wrapped_height(c.asked, line));
        // Padding makes rows 13 high in place of 10, so the heights measured for the question no
        // longer hold, even though the width is the same.
        if (c.padding_changed) set_view(*view, "line_padding_top", value::make_int(3));
        double const row = line + (c.padding_changed ? 3 : 0);
        // Read after the question and after the style change, so that only work caused by giving
        // the width is counted.
        unsigned long const measured = storage.layout_recomputations();
        view->set_layout_width(static_cast<float>(c.given));
        EXPECT_DOUBLE_EQ(view->layout_extents().y, wrapped_height(c.given, row));
        EXPECT_EQ(storage.layout_recomputations() != measured, c.measured_again);
        EXPECT_EQ(storage.layout_count(), 1u) << "no second layout stays behind";
        for (int64_t point : {int64_t(0), int64_t(1000), buffer->size()})
            EXPECT_EQ(view->layout_to_text(view->text_to_layout(point)), point);
        view = nullptr;
    }
}

TEST_F(view_fixture, draw_records_its_request) {
    type("text");
    SP<TextBufferView> view = make_view();
    // Draw counts and the last request can be read only on this renderer type; the cast must
    // succeed before the pointer is used.
    auto* least = dynamic_cast<layout_token_renderer*>(view->renderer.get());
    ASSERT_NE(least, nullptr);
    token_draw_request request;
    request.flags = 5;
    request.area = {1, 2, 3, 4};
    request.selection = {SelectionRegion(1, 2)};
    request.style = &view->style;
    view->renderer->draw(request);
    EXPECT_EQ(least->draw_count(), 1);
    EXPECT_EQ(least->last_draw().flags, 5u);
    EXPECT_EQ(least->last_draw().selection, request.selection);
    EXPECT_EQ(least->last_draw().style, &view->style);
}

// The wrapping view cannot share the first one's layout, hence two layouts. Each local is the last
// reference to its view, so setting it to null destroys the view, which must then take itself off
// the buffer and release its layout.
TEST_F(view_fixture, destroyed_views_leave_the_buffer_and_their_layouts) {
    SP<TextBufferView> first = make_view();
    SP<TextBufferView> second = make_view(true);
    second->set_layout_width(300);
    EXPECT_EQ(buffer->views().size(), 2u);
    EXPECT_EQ(buffer->storage().layout_count(), 2u);
    second = nullptr;
    EXPECT_EQ(buffer->views().size(), 1u);
    EXPECT_EQ(buffer->storage().layout_count(), 1u);
    first = nullptr;
    EXPECT_EQ(buffer->storage().layout_count(), 0u);
}

}  // namespace

namespace {

// At zoom 1, y 52 lies in row 5, and 52 + 35 = 87 in row 8, so the region runs from 35 to 7 * 8 +
// 6 = 62, the end of that row. At zoom 2, y 26 with height 20 covers 52 to 92 in the layout, rows
// 5 to 9. A viewport reaching below the text stops at the last line.
TEST_F(view_fixture, the_visible_region_runs_from_the_viewports_top_left_to_its_bottom_right) {
    // Twenty lines "line00".."line19": line k starts at 7k.
    std::string text;
    for (int k = 0; k < 20; ++k) text += (k < 10 ? "line0" : "line") + std::to_string(k) + (k < 19 ? "\n" : "");
    type(text);
    SP<TextBufferView> view = make_view();
    struct case_ {
        double y;
        double height;
        float zoom;
        int first_row;
        int last_row;
    } const cases[] = {{52, 35, 1, 5, 8}, {0, 14, 1, 0, 1}, {26, 20, 2, 5, 9}, {170, 100, 1, 17, 19}};
    for (case_ const& c : cases) {
        view->zoom_level = c.zoom;
        view->viewport_size = {100, c.height};
        view->set_viewport_state({0, c.y}, {0, c.y});
        SelectionRegion const shown = view->visible_region();
        EXPECT_EQ(shown.a, 7 * c.first_row) << c.y;
        EXPECT_EQ(shown.b, 7 * c.last_row + 6) << c.y;
        rect const layout = view->visible_layout_rect();
        // The rectangle is the viewport times the zoom and is not cut to the text: the last row
        // gives 270, though the text is only 200 high.
        EXPECT_EQ(layout.y0, c.y * c.zoom);
        EXPECT_EQ(layout.y1, (c.y + c.height) * c.zoom);
        std::vector<SelectionRegion> const foldable = {SelectionRegion(14, 21), SelectionRegion(42, 49),
                                                       SelectionRegion(63, 70), SelectionRegion(126, 133)};
        std::vector<SelectionRegion> expected, rows;
        for (SelectionRegion const& r : foldable) {
            // A fold button belongs to the row where its region starts, so only the start counts.
            // With 35 to 62 shown, the region at 42 is in, while the one at 63 starts just below.
            if (r.a >= shown.a && r.a <= shown.b) expected.push_back(r);
        }
        for (fold_button_entry const& e : view->renderer->fold_button_rows(layout, foldable)) rows.push_back(e.region);
        EXPECT_EQ(rows, expected);
    }
    view->zoom_level = 1;
}

}  // namespace

namespace {

// Counts the loads moved to the front of the queue.
class counted_source : public text_buffer_testing::named_source {
public:
    using named_source::named_source;
    void prioritize_load() override { ++prioritized; }
    int prioritized = 0;
};

// A file's own folder wins over the setting, as the second row shows; without a file the setting
// is used, with "~" replaced by the home folder. Activation also tells its listeners once and
// moves the file's load forward once.
TEST_F(view_fixture, activation_sets_the_dialogs_folder_from_the_file_or_the_setting) {
    std::string const home = home_dir();
    struct case_ {
        char const* file;
        char const* default_dir;
        std::string folder;
    } const cases[] = {
        {"/srv/work/notes.txt", nullptr, "/srv/work"},
        {"/srv/work/notes.txt", "/elsewhere", "/srv/work"},
        {nullptr, "~/projects", home + "/projects"},
        {nullptr, "/opt/data", "/opt/data"},
    };
    for (case_ const& c : cases) {
        // The folder is global, so it is set to a known value first; otherwise a result left by
        // the row before could pass for this one's.
        set_default_directory("/unchanged");
        buffer_fixture other;
        SP<TextBufferView> view = other.buffer->create_view(&fonts, true);
        counted_source* source = nullptr;
        if (c.file) {
            auto made = std::make_unique<counted_source>(c.file, "notes.txt");
            // The buffer takes over ownership below, so a plain pointer is kept to read the count
            // afterwards.
            source = made.get();
            other.buffer->set_source(std::move(made));
        }
        if (c.default_dir) set_view(*view, "default_dir", value(c.default_dir));
        int activated = 0;
        view->add_activated_listener(this, [&] { ++activated; });
        view->activate();
        EXPECT_EQ(get_default_directory(), c.folder);
        EXPECT_EQ(activated, 1);
        if (source) {
            EXPECT_EQ(source->prioritized, 1);
        }
        view->remove_listeners(this);
    }
    set_default_directory("/unchanged");
    SP<TextBufferView> plain = make_view();
    set_view(*plain, "default_dir", value(""));
    plain->activate();
    EXPECT_EQ(get_default_directory(), "/unchanged") << "an empty setting leaves the folder";
}

}  // namespace

namespace {

// A phantom that takes no room.
class flat_phantom : public PhantomObject {
public:
    // Taking no room, the phantoms leave the columns alone, and grid_point still gives the right
    // positions.
    std::pair<double, double> measure(TokenRun const*, double, double) override { return {0, 0}; }
    bool size_changed() override { return false; }
};

// The phantoms stand in rows 0, 2, 4 and 8, and the viewport covers y 12 to 37. Only the one at 13
// is inside: row 2, column 1, so position {8, 20}.
TEST_F(view_fixture, visible_layout_items_are_the_phantoms_in_the_viewport) {
    // Ten lines of five characters; line k starts at 6k.
    std::string text;
    for (int k = 0; k < 10; ++k) text += std::string("abcde") + (k < 9 ? "\n" : "");
    type(text);
    SP<TextBufferView> view = make_view();
    std::vector<int64_t> const at = {2, 13, 26, 50};
    std::vector<SP<PhantomObject>> phantoms;
    for (int64_t p : at) {
        phantoms.push_back(SP<PhantomObject>(new flat_phantom));
        buffer->add_phantom(1, SelectionRegion(p, p), phantoms.back(), 0);
    }
    view->viewport_size = {200, 25};
    view->set_viewport_state({0, 12}, {0, 12});
    // Rows 1 to 3 are shown: points 6 to 23.
    std::vector<visible_layout_item> items;
    view->visible_layout_items(&items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].object, phantoms[1].get());
    EXPECT_EQ(items[0].region, SelectionRegion(13, 13));
    vec2 const expected = grid_point(text, 13);
    EXPECT_EQ(items[0].position.x, expected.x);
    EXPECT_EQ(items[0].position.y, expected.y);
}

}  // namespace
