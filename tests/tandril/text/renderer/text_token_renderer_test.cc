// The renderer over a real token storage: what a draw visits, the lines the
// gutter gets around folds, indent guide segments, and the draw passes as a
// recording canvas sees them.

#include "tandril/text/renderer/text_token_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "render/canvas.h"
#include "tandril/text/syntax/spell_checker.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/render/fixed_advance_font.h"
#include "tests/tandril/text/token/storage/layout_test_helpers.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace {

// Every call, as a letter and its numbers.
class recording_canvas : public Canvas {
public:
    // Colours, line widths and dash lengths are dropped, so a test can tell calls apart by kind
    // and place only.
    void fill_rect(rect r, color) override { calls.push_back({'r', {r.x0, r.y0, r.x1, r.y1}}); }
    void draw_line(color, double x1, double y1, double x2, double y2, float) override {
        calls.push_back({'l', {x1, y1, x2, y2}});
    }
    void draw_stippled_line(color, double x1, double y1, double x2, double y2, float, float, float) override {
        calls.push_back({'s', {x1, y1, x2, y2}});
    }
    void draw_squiggle(color, double x1, double y1, double x2, double y2) override {
        calls.push_back({'q', {x1, y1, x2, y2}});
    }
    // The points are flattened to x, y, x, y, so a polygon of four points is recorded as eight
    // numbers.
    void fill_polygon(vec2 const* points, unsigned count, uint32_t, uint32_t, uint32_t, float, float) override {
        std::vector<double> xy;
        for (unsigned i = 0; i < count; ++i) {
            xy.push_back(points[i].x);
            xy.push_back(points[i].y);
        }
        calls.push_back({'p', xy});
    }
    double device_scale() override { return 1; }

    size_t count(char kind) const {
        size_t n = 0;
        // The comparison counts as 1 or 0.
        for (auto const& c : calls) n += c.first == kind;
        return n;
    }

    std::vector<std::pair<char, std::vector<double>>> calls;
};

class renderer_test : public token_storage_check::storage_test {
protected:
    // Ten pixels a character, rows of 10 and tab stops at every fourth character let the tests
    // write positions as plain multiples. A test that needs paddings, rulers or wrapping changes
    // the style before it calls renderer_for.
    renderer_test() : style(nullptr) {
        font = std::make_shared<fixed_advance_font>(10, 10);
        style.fonts.regular = font.get();
        style.base_font = font.get();
        style.tab_width = 40;
        style.word_wrap = false;
    }

    std::unique_ptr<TokenStorage> storage_with_text(std::u32string const& text) {
        auto storage = std::make_unique<TokenStorage>(syntax);
        // The text goes through the lexer of the fixture's syntax, whereas storage_with takes
        // tokens already made.
        storage->insert(0, u32substring(text), &scratch);
        return storage;
    }

    SP<text_token_renderer> renderer_for(TokenStorage& storage, SP<FoldData> folds = nullptr, float width = 1000) {
        // Only constructs the renderer; its layout enters the storage on first use, which is why
        // some tests call ensure_layout themselves.
        return SP<text_token_renderer>(new text_token_renderer(storage, style, std::move(folds), width, 0));
    }

    // A draw of the area onto the canvas in the fixture's style.
    token_draw_request request_on(Canvas& canvas, rect area) const {
        // Selection, styler and flags keep their defaults until a test sets them.
        token_draw_request request;
        request.canvas = &canvas;
        request.style = &style;
        request.area = area;
        return request;
    }

    // Owns the font to which the style holds plain pointers, so it has to live as long as any
    // renderer made with that style.
    std::shared_ptr<fixed_advance_font> font;
    ViewStyle style;
    lexer_scratch scratch;
};

TEST_F(renderer_test, a_screen_of_a_million_lines_visits_only_the_blocks_the_clip_meets) {
    std::u32string text;
    for (int i = 0; i < 1000000; ++i) text += U"int x = 1;\n";
    auto storage = storage_with_text(text);
    SP<text_token_renderer> renderer = renderer_for(*storage);
    // Laying out the whole text happens here, ahead of the first reading of the counter, so that
    // only the draw's own walk is measured.
    renderer->ensure_layout();
    recording_canvas canvas;
    // A screen of 100 rows in the middle of the text.
    token_draw_request request = request_on(canvas, {0, 5000000, 1000, 5001000});
    unsigned long const before = storage->layout_blocks_walked();
    renderer->draw(request);
    unsigned long const visited = storage->layout_blocks_walked() - before;
    EXPECT_GT(visited, 0u);
    // A block holds lines of at most a few kilobytes of runs: far fewer
    // blocks than the text has, and only those around the screen.
    size_t blocks = 0;
    for (TokenBlock const* b = storage->blocks().first; b; b = b->next) ++blocks;
    // The division is a whole-number one: a text of fewer than 100 blocks would give a limit of 0
    // and fail, so the text has to stay large.
    EXPECT_LT(visited, blocks / 100) << "of " << blocks;
    std::vector<line_entry> const lines = renderer->visible_lines(request.area);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.front().top, 5000000);
    EXPECT_EQ(lines.front().line, 500000);
    EXPECT_GE(lines.back().bottom, 5001000);
}

TEST_F(renderer_test, folded_lines_give_no_entry_and_keep_the_numbering_after_them) {
    std::u32string const text = U"l0 {\nl1\nl2\nl3 }\nl4\n";
    auto storage = storage_with_text(text);
    SP<FoldData> folds(new FoldData);
    // From after "l0 {" to before " }" of line 3.
    folds->folded.add(SelectionRegion(4, static_cast<int64_t>(text.find(U" }"))));
    SP<text_token_renderer> renderer = renderer_for(*storage, folds);
    std::vector<line_entry> const lines = renderer->visible_lines({0, 0, 1000, 1000});
    std::vector<int64_t> numbers;
    for (line_entry const& l : lines) numbers.push_back(l.line);
    EXPECT_EQ(numbers, (std::vector<int64_t>{0, 4, 5}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].folded);
    EXPECT_EQ(lines[0].top, 0);
    EXPECT_EQ(lines[1].top, 10);
    // An empty last line still gets an entry, starting at the text's end.
    EXPECT_EQ(lines[2].start, static_cast<int64_t>(text.size()));
}

TEST_F(renderer_test, fold_buttons_sit_at_glyph_tops_folded_for_a_placeholder_else_the_region_reaching_past) {
    std::u32string const text = U"l0 {\nl1\nl2\nl3 }\nl4 {\nl5\n}\nl7 {}\n";
    auto storage = storage_with_text(text);
    // Set before the renderer is made. Rows become 3 + 10 + 1 = 14 high, with glyphs 3 below the
    // row's top.
    style.line_padding_top = 3;
    style.line_padding_bottom = 1;
    SP<FoldData> folds(new FoldData);
    int64_t const close = static_cast<int64_t>(text.find(U" }"));
    folds->folded.add(SelectionRegion(4, close));
    SP<text_token_renderer> renderer = renderer_for(*storage, folds);
    int64_t const l4 = static_cast<int64_t>(text.find(U"l4")), l7 = static_cast<int64_t>(text.find(U"l7"));
    // Offsets 4 to close match the fold itself, so this region belongs to the row that already
    // shows a placeholder. The others test which unfolded rows get a button.
    std::vector<SelectionRegion> const foldable = {
        SelectionRegion(4, close),
        // Begins on line 4 and ends past it.
        SelectionRegion(l4 + 4, static_cast<int64_t>(text.find(U"}\nl7"))),
        // Ends on its own line: no button.
        SelectionRegion(l7 + 4, l7 + 4),
        // Its end not known yet.
        SelectionRegion(l7 + 3, -1),
    };
    std::vector<fold_button_entry> const rows = renderer->fold_button_rows({0, 0, 1000, 1000}, foldable);
    // Rows are 14 high; lines 0 to 3 show as one folded row.
    std::vector<fold_button_entry> const expected = {
        {3, {0, close + 2}, true},
        {14 + 3, foldable[1], false},
        {4 * 14 + 3, foldable[3], false},
    };
    EXPECT_EQ(rows, expected);
    // A rectangle below the first row leaves its button out.
    EXPECT_EQ(renderer->fold_button_rows({0, 14, 1000, 1000}, foldable).size(), 2u);
}

// The guide segments of a draw walk over the whole text.
std::vector<guide_segment> segments_of(TokenStorage& storage, text_token_renderer& renderer) {
    // The layout has to be registered before it can be walked; the index returned names it in the
    // storage.
    uint32_t const index = renderer.ensure_layout();
    // The area is far larger than the texts used here, so clipping does not shorten a segment.
    draw_sink sink(renderer.metrics(), {0, 0, 100000, 100000}, nullptr, false, Style(), false);
    storage.walk_layout(index, 0, 100000, &sink);
    return sink.guides.segments;
}

TEST_F(renderer_test, a_blank_line_keeps_a_guide_whole_and_a_shallower_line_splits_it) {
    auto storage = storage_with_text(U"a\n\tb\n\n\tc\nd\n\te\n");
    SP<text_token_renderer> renderer = renderer_for(*storage);
    std::vector<guide_segment> const segments = segments_of(*storage, *renderer);
    ASSERT_EQ(segments.size(), 2u);
    // Rows 1 to 3 (the blank row 2 included), then row 5 alone.
    EXPECT_EQ(segments[0].y0, 10);
    // Two rows of text and the blank one between them give a single piece 30 high; the blank row
    // has no indentation of its own, yet does not break it.
    EXPECT_EQ(segments[0].y1, 40);
    EXPECT_EQ(segments[1].y0, 50);
    EXPECT_EQ(segments[1].y1, 60);
    EXPECT_EQ(segments[0].level, 0);
    // Both are at level 0, so the id is what tells the two blocks apart. Row 4, "d", has no
    // indentation and ended the first.
    EXPECT_NE(segments[0].block_id, segments[1].block_id);
}

TEST_F(renderer_test, levels_above_31_get_block_id_minus_one) {
    // 33 tabs give levels 0 to 32, one more than have ids: the segment at 31 is the last with a
    // real id and the one at 32 the first with -1.
    auto storage = storage_with_text(std::u32string(33, U'\t') + U"x\n");
    SP<text_token_renderer> renderer = renderer_for(*storage);
    std::vector<guide_segment> const segments = segments_of(*storage, *renderer);
    ASSERT_EQ(segments.size(), 33u);
    EXPECT_EQ(segments[31].block_id, 0);
    EXPECT_EQ(segments[32].block_id, -1);
}

TEST_F(renderer_test, a_two_row_selection_is_one_polygon_and_an_empty_one_draws_none) {
    auto storage = storage_with_text(U"abcdef\nab\n");
    SP<text_token_renderer> renderer = renderer_for(*storage);
    recording_canvas canvas;
    token_draw_request request = request_on(canvas, {0, 0, 1000, 100});
    request.selection = {SelectionRegion(2, 9)};
    renderer->draw(request);
    ASSERT_EQ(canvas.count('p'), 1u);

    // Without this the first draw's polygon would still be counted.
    canvas.calls.clear();
    request.selection = {SelectionRegion(3, 3)};
    renderer->draw(request);
    EXPECT_EQ(canvas.count('p'), 0u);
}

TEST_F(renderer_test, bad_clips_and_empty_storages_draw_nothing) {
    auto storage = storage_with_text(U"some text\n\tmore\n");
    auto empty = storage_with_text(U"");
    // A ruler needs no text, so a draw over the empty storage still leaves a call to look for.
    style.rulers = {Ruler{40, 1, RulerStyle::solid}};
    double const nan = std::nan("");
    struct {
        char const* name;
        TokenStorage* storage;
        rect area;
        bool draws;
        // Kept apart from draws because the two differ for a clip of zero width: it has no pixels
        // to paint, but its y range still meets rows.
        bool has_lines;
    } const cases[] = {
        {"normal clip", storage.get(), {0, 0, 100, 100}, true, true},
        {"NaN clip", storage.get(), {nan, 0, 100, nan}, false, false},
        {"inverted clip", storage.get(), {100, 100, 0, 0}, false, false},
        {"zero width", storage.get(), {0, 0, 0, 100}, false, true},
        {"empty storage: its one line", empty.get(), {0, 0, 100, 100}, true, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        SP<text_token_renderer> renderer = renderer_for(*c.storage);
        recording_canvas canvas;
        token_draw_request request = request_on(canvas, c.area);
        // For the empty storage this region reaches past the end of the text, and the draw has to
        // cope with it.
        request.selection = {SelectionRegion(0, 4)};
        renderer->draw(request);
        // The ruler is drawn whenever the clip is usable.
        EXPECT_EQ(!canvas.calls.empty(), c.draws);
        EXPECT_EQ(!renderer->visible_lines(c.area).empty(), c.has_lines);
    }
}

TEST_F(renderer_test, extreme_tab_sizes_paddings_and_wrap_widths_still_lay_out_every_line) {
    // Three lines: one of ordinary depth, one with 300 tabs and one that ends without a newline.
    auto storage = storage_with_text(U"\t\t\tdeep\n" + std::u32string(300, U'\t') + U"x\n\tend");
    // Tab widths run from nothing to a million pixels, so 300 tabs can reach 3e8. A padding of 500
    // makes rows 1010 high, and wrap widths of 0 and 50 are narrower than the indentation.
    struct {
        float tab;
        float padding;
        bool wrap;
        float width;
    } const cases[] = {{0, 0, false, 1000}, {1, 0, false, 1000}, {1e6f, 0, false, 1000}, {40, 500, false, 1000},
                       {40, 0, true, 0},    {1e6f, 3, true, 50}};
    for (auto const& c : cases) {
        SCOPED_TRACE("tab " + std::to_string(c.tab) + " padding " + std::to_string(c.padding) + " wrap " +
                     std::to_string(c.width));
        style.tab_width = c.tab;
        style.line_padding_top = style.line_padding_bottom = c.padding;
        style.word_wrap = c.wrap;
        style.indent_guides = IndentGuideFlags::draw_normal;
        SP<text_token_renderer> renderer = renderer_for(*storage, nullptr, c.width);
        recording_canvas canvas;
        token_draw_request request = request_on(canvas, {0, 0, 1000, 1e9});
        request.flags = token_draw_flags::focused;
        // An empty selection with the focused flag, so the draw also passes through its handling
        // of a caret's position.
        request.selection = {SelectionRegion(2, 2)};
        renderer->draw(request);
        // Entries are per line and not per row, so the number stays 3 however many rows the
        // wrapping makes.
        EXPECT_EQ(renderer->visible_lines({0, 0, 1e9, 1e12}).size(), 3u);
    }
}

TEST_F(renderer_test, inline_objects_sit_where_their_kind_puts_them) {
    // Rows 10 high; each object 30 x 6 after "ab" (x 20) on line 0.
    struct {
        uint8_t kind;
        double x;
        double y;
    } const cases[] = {
        {0, 20, 2},   // in the row, centred in its 10 pixels
        {1, 20, 10},  // below the row, from its x
        {2, 0, 10},   // below the row, from the row's start
        {3, 20, 0},   // above the rest of the row
    };
    for (auto const& c : cases) {
        auto storage = storage_with_text(U"abcd\nef\n");
        // Offset 2 lies between b and c, at x 20. For kind 0 the object's 6 pixels are centred in
        // the row's 10, which leaves (10 - 6) / 2 = 2 above it.
        storage->add_phantom(1, 1, SelectionRegion(2, 2), SP<PhantomObject>(new layout_test::fixed_phantom(30, 6)),
                             c.kind);
        SP<text_token_renderer> renderer = renderer_for(*storage);
        std::vector<visible_layout_item> items;
        renderer->visible_layout_items({0, 0, 1000, 1000}, &items);
        // The assert guards the indexing below.
        ASSERT_EQ(items.size(), 1u) << "kind " << int(c.kind);
        EXPECT_EQ(items[0].position.x, c.x) << "kind " << int(c.kind);
        EXPECT_EQ(items[0].position.y, c.y) << "kind " << int(c.kind);
    }
}

TEST_F(renderer_test, a_renderer_registers_its_layout_on_first_use_and_erases_it_when_released) {
    auto storage = storage_with_text(U"one line\n");
    {
        SP<text_token_renderer> trial = renderer_for(*storage, nullptr, 50);
        // Constructing a renderer must not register a layout; asking for the extents does, as the
        // next count shows.
        EXPECT_EQ(storage->layout_count(), 0u);
        EXPECT_GT(trial->content_extents(style).y, 0);
        EXPECT_EQ(storage->layout_count(), 1u);
    }
    // The inner block has ended and with it the only reference to the renderer, so its layout must
    // be gone from the storage.
    EXPECT_EQ(storage->layout_count(), 0u);
}

// Accepts the words of its list.
class word_list : public SpellChecker {
public:
    explicit word_list(std::vector<std::u32string> words) : words(std::move(words)) {}
    bool check_word(u32substring word) const override {
        // The whole word has to match exactly, case included.
        return std::find(words.begin(), words.end(), std::u32string(word.begin, word.end)) != words.end();
    }
    void suggest(u32substring, std::vector<std::u32string>*) const override {}

private:
    std::vector<std::u32string> words;
};

TEST_F(renderer_test, a_misspelled_word_gets_a_squiggle_under_itself_alone) {
    auto storage = storage_with({token(U"hello wrold again", plain), token(U"\n", plain)});
    // The list leaves out "wrold", the one word of the line that is not accepted.
    storage->set_spelling({SP<SpellChecker>(new word_list({U"hello", U"again"}))}, substring("text"));
    SP<text_token_renderer> renderer = renderer_for(*storage);
    recording_canvas canvas;
    token_draw_request request = request_on(canvas, {0, 0, 1000, 100});
    renderer->draw(request);
    ASSERT_EQ(canvas.count('q'), 1u);
    for (auto const& call : canvas.calls) {
        if (call.first != 'q') continue;
        // "hello " is six characters, so the word covers x 60 to 110, and y 10 is the bottom of
        // the first row.
        EXPECT_EQ(call.second, (std::vector<double>{60, 10, 110, 10}));
    }

    // The minimap draws no squiggles.
    canvas.calls.clear();
    // Replaces the flags as a whole, while canvas, area and style stay those of the first draw.
    request.flags = token_draw_flags::zoomed;
    renderer->draw(request);
    EXPECT_EQ(canvas.count('q'), 0u);
}

}  // namespace

// text_region keeps its last answers; after every change of the text or
// the layout they must equal the two hit tests it stands for.
TEST_F(renderer_test, text_region_answers_as_its_hit_tests_after_every_edit) {
    std::u32string text;
    // Lengths go from 5 to 41 characters in a cycle of 37 lines. At width 300 a row holds 30
    // characters, so some lines wrap and others do not, and an answer kept from before an edit is
    // unlikely to fit by chance.
    for (int i = 0; i < 3000; ++i) text += U"line " + std::u32string(static_cast<size_t>(i % 37), U'x') + U"\n";
    auto storage = storage_with_text(text);
    SP<text_token_renderer> renderer = renderer_for(*storage, nullptr, 300);
    // Must be an assert, since the second block is dereferenced further down.
    ASSERT_NE(storage->blocks().first->next, nullptr) << "the text should fill several blocks";
    // Two areas asked again and again, as a view and its miniature do, and
    // a third, one more than the renderer keeps.
    rect const view{0, 0, 300, 400}, miniature{0, 2000, 300, 2400}, third{0, 0, 150, 200};
    // The repeats can be answered from what was kept. The third area pushes one of the others out,
    // and the last view must be right whether or not it was the one to go.
    rect const asked[] = {view, miniature, view, miniature, third, view};
    auto expect_hit_tests = [&](char const* after) {
        for (rect const& area : asked) {
            // Asked ahead of the hit tests, so the renderer has to notice the change by itself.
            // Its a belongs to the area's top left corner and its b to the bottom right.
            SelectionRegion const region = renderer->text_region(area);
            int64_t const a = renderer->hit_test({area.x0, area.y0}, hit_test_mode::nearest);
            int64_t const b = renderer->hit_test({area.x1, area.y1}, hit_test_mode::nearest);
            EXPECT_EQ(region.a, a) << after << ", area at " << area.y0 << " wide " << area.x1;
            EXPECT_EQ(region.b, b) << after << ", area at " << area.y0 << " wide " << area.x1;
        }
    };
    // Also fills the kept answers, without which the first edit would have nothing stale to
    // expose.
    expect_hit_tests("the first layout");
    TokenBlock const* second = storage->blocks().first->next;
    int64_t const start = storage->text_node_offset(second);
    // Offset and length are read from the block before the erase; the pointer must not be used
    // afterwards, as the block may be gone.
    storage->erase(SelectionRegion(start, start + second->own.characters), &scratch);
    // An empty string means the storage is consistent, so a mismatch after this is the renderer's
    // and not a broken block list.
    ASSERT_EQ(token_storage_check::check(*storage), "");
    expect_hit_tests("a whole block erased");
    // Offset 3 is inside the first line, so that line is split and the new 54 characters need at
    // least two rows of 30. Everything below moves down.
    storage->insert(3, U"wider than the rest of the line by far and wrapping\n", &scratch);
    expect_hit_tests("a line inserted at the top");
    storage->erase(SelectionRegion(0, 200), &scratch);
    expect_hit_tests("the first lines erased");
    // One character for another leaves the text's size and the row count as they were, so
    // comparing sizes would not reveal this edit.
    storage->replace(SelectionRegion(10, 11), U"y", &scratch);
    expect_hit_tests("one character replaced");
    // A tall phantom below the first row moves every row under it.
    storage->add_phantom(7, 1, SelectionRegion(2, 2), SP<PhantomObject>(new layout_test::fixed_phantom(30, 300)), 1);
    expect_hit_tests("a phantom added");
    // Takes the phantom away by the id 7 it was added under, which moves the rows up again without
    // any change to the text.
    storage->erase_phantoms(7);
    expect_hit_tests("the phantom erased");
    SP<text_token_renderer> other = renderer_for(*storage, nullptr, 120);
    // Making the renderer is not enough, as the layout is registered on first use. The first
    // renderer's answers must hold although the storage now carries a second layout of another
    // width.
    other->ensure_layout();
    expect_hit_tests("another layout registered");
}

// text_to_layout keeps its answers too; after every change of the text or
// the layout they must equal the storage's own answer.
TEST_F(renderer_test, text_to_layout_answers_as_the_storage_after_every_edit) {
    std::u32string text;
    for (int i = 0; i < 3000; ++i) text += U"line " + std::u32string(static_cast<size_t>(i % 37), U'x') + U"\n";
    auto storage = storage_with_text(text);
    SP<text_token_renderer> renderer = renderer_for(*storage, nullptr, 300);
    ASSERT_NE(storage->blocks().first->next, nullptr) << "the text should fill several blocks";
    auto expect_storage_answers = [&](char const* after) {
        // Read again on each call, so the points taken from it stay inside the text after an
        // erase.
        int64_t const size = storage->size();
        // Each point twice, the second from what the renderer kept.
        for (int round = 0; round < 2; ++round) {
            // The start, a point in the first line, two in the middle of the text, the last
            // character and the very end: an edit near the top leaves some of these in place and
            // moves the others.
            for (int64_t point : {int64_t(0), int64_t(5), size / 3, size / 2, size - 1, size}) {
                vec2 const kept = renderer->text_to_layout(point);
                layout_point const fresh = storage->text_to_point(renderer->ensure_layout(), point);
                // The renderer answers in whole pixels, halves rounded up: 20.4 becomes 20 and
                // 20.5 becomes 21. The storage's unrounded point is put through the same step
                // before comparing.
                EXPECT_EQ(kept.x, std::floor(fresh.x + 0.5)) << after << ", point " << point;
                EXPECT_EQ(kept.y, std::floor(fresh.y + 0.5)) << after << ", point " << point;
            }
        }
    };
    expect_storage_answers("the first layout");
    storage->insert(3, U"wider than the rest of the line by far and wrapping\n", &scratch);
    expect_storage_answers("a line inserted at the top");
    storage->erase(SelectionRegion(0, 200), &scratch);
    expect_storage_answers("the first lines erased");
    // The text keeps its length, but a tab reaches to the next stop at a multiple of 40, so
    // positions after it in the line can shift even though no offset does.
    storage->replace(SelectionRegion(10, 11), U"\t", &scratch);
    expect_storage_answers("a tab for a character");
    // Nothing in the text changes here, only the layout: kind 1 puts the 300 pixel high object
    // below its row, and the points under it must move down.
    storage->add_phantom(7, 1, SelectionRegion(2, 2), SP<PhantomObject>(new layout_test::fixed_phantom(30, 300)), 1);
    expect_storage_answers("a phantom added");
    storage->erase_phantoms(7);
    expect_storage_answers("the phantom erased");
    // Shares the storage but wraps at 120, so its positions differ from those the first renderer
    // must go on giving.
    SP<text_token_renderer> other = renderer_for(*storage, nullptr, 120);
    other->ensure_layout();
    expect_storage_answers("another layout registered");
}
