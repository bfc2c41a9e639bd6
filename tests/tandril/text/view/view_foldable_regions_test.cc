// Where a view's text can fold, over a buffer with the team-written demo
// syntax and meta information: the regions against a model that reads each
// character, and against the folding rules' own answers with folds present;
// the region ends and beginnings the fold commands ask for; the renderer's
// visible part; the text's ends and a buffer without meta information.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/value.h"
#include "render/mock_fonts.h"
#include "tandril/text/syntax/folding_rules.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/storage_token_walk.h"
#include "tandril/text/view/view_folds.h"
#include "tests/tandril/text/syntax/preferences_files.h"
#include "tests/tandril/text/token/storage/folding_model.h"

namespace {

using regions = std::vector<SelectionRegion>;

struct demo_view {
    explicit demo_view(std::u32string const& text, bool with_store = true) {
        init_core();
        store = files.make_store();
        buffer = SP<TextBuffer>(
            new TextBuffer(SP<settings>(new settings), &loader, nullptr, with_store ? store.get() : nullptr, nullptr));
        buffer->insert(0, text, true, true);
        buffer->set_syntax(loader.get_syntax(preferences_testing::demo_syntax_path));
        view = buffer->create_view(&fonts, true);
        // Whole lines on rows, so a window shows known lines.
        view->get_settings()->set("word_wrap", value::make_bool(false));
        view->get_settings()->notify_changed();
    }

    void set_fold_style(char const* style) {
        buffer->get_settings()->set("fold_style", value(style));
        buffer->get_settings()->notify_changed();
    }

    // The character-reading model's regions in [begin, end), with rules of
    // their own in the buffer's mode; it knows nothing of folds.
    regions model(int64_t begin, int64_t end) {
        FoldingRules rules(store.get());
        rules.set_mode(buffer->folding_rules().mode());
        regions out;
        for (foldable_region const& r :
             folding_model::regions(rules, buffer->storage(), buffer->tab_size(), begin, end))
            out.emplace_back(r.begin, r.end);
        return out;
    }

    int64_t line_start(int64_t row) { return buffer->text_point(row, 0, true); }

    preferences_testing::preferences_files files;
    MockFontFactory fonts;
    std::unique_ptr<MetaInfoStore> store;
    SyntaxLoader loader{&files.loader};
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

std::u32string demo_text() {
    std::string const text = preferences_testing::read_fixture("folding.demo");
    return std::u32string(text.begin(), text.end());
}

struct fold_style_case {
    char const* style;
    int32_t mode;
};
fold_style_case const fold_styles[] = {
    {"by_meta_info", fold_by_meta_info},
    {"force_indentation", fold_force_indentation},
    {"scope_only", fold_scope_only},
};

TEST(view_foldable_regions, agree_with_a_model_reading_each_character) {
    demo_view demo(demo_text());
    int64_t const size = demo.buffer->size();
    int64_t const row7 = demo.line_start(7);
    int64_t const row14 = demo.line_start(14);
    struct range_case {
        char const* name;
        SelectionRegion asked;
        int64_t begin, end;  // what the model scans
    } const ranges[] = {
        {"whole text", {0, size}, 0, size},
        {"from row 7", {row7, size}, row7, size},
        {"rows 7 to 14, reversed", {row14, row7}, row7, row14},
        {"past the end", {row14, size + 50}, row14, size},
        {"before the start", {-20, row7}, 0, row7},
        {"at the end", {size, size}, size, size},
    };
    for (fold_style_case const& s : fold_styles) {
        demo.set_fold_style(s.style);
        ASSERT_EQ(demo.buffer->folding_rules().mode(), s.mode);
        for (range_case const& c : ranges) {
            SCOPED_TRACE(std::string(s.style) + ", " + c.name);
            EXPECT_EQ(foldable_regions(*demo.view, c.asked), demo.model(c.begin, c.end));
        }
    }
    // The fixture ends inside an unclosed block.
    regions const all = foldable_regions(*demo.view, {0, size});
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().b, -1);
}

TEST(view_foldable_regions, folded_text_is_passed_over) {
    demo_view demo(demo_text());
    int64_t const size = demo.buffer->size();
    int64_t const row7 = demo.line_start(7);
    regions const later = demo.model(row7, size);
    ASSERT_GE(later.size(), 2u);
    // Folding the header's region hides it and the regions that begin in it.
    SelectionRegion const header = later[0];
    ASSERT_TRUE(fold(*demo.view, header));
    regions unfolded;
    for (SelectionRegion const& r : later)
        if (!(r.a >= header.a && r.a < header.b)) unfolded.push_back(r);
    ASSERT_LT(unfolded.size(), later.size());
    EXPECT_EQ(foldable_regions(*demo.view, {row7, size}), unfolded);

    // With several folds, the rules' own answer given the same stretches,
    // and no region begins inside a fold.
    regions const whole = demo.model(0, size);
    ASSERT_TRUE(fold(*demo.view, regions{whole[1], {demo.line_start(16), demo.line_start(17) + 3}}));
    std::vector<text_span> spans;
    for (SelectionRegion const& r : folded_regions(*demo.view)) spans.push_back({r.begin(), r.end()});
    ASSERT_EQ(spans.size(), 3u);
    for (int32_t tab_size : {4, 2}) {
        SCOPED_TRACE(tab_size);
        demo.buffer->get_settings()->set("tab_size", value::make_int(tab_size));
        demo.buffer->get_settings()->notify_changed();
        ASSERT_EQ(demo.buffer->tab_size(), tab_size);
        FoldingRules rules(demo.store.get());
        storage_token_walk walk(demo.buffer->storage(), size);
        regions expected;
        for (foldable_region const& r : rules.foldable_regions(tab_size, walk, 0, size, spans))
            expected.emplace_back(r.begin, r.end);
        regions const found = foldable_regions(*demo.view, {0, size});
        EXPECT_EQ(found, expected);
        for (SelectionRegion const& r : found)
            for (text_span const& f : spans) EXPECT_FALSE(r.a > f.begin && r.a < f.end) << r;
    }
}

TEST(view_foldable_regions, region_ends_and_beginnings_match_the_scan) {
    demo_view demo(demo_text());
    int64_t const size = demo.buffer->size();
    for (fold_style_case const& s : fold_styles) {
        demo.set_fold_style(s.style);
        SCOPED_TRACE(s.style);
        for (SelectionRegion const& r : demo.model(0, size)) {
            if (r.b < 0) continue;
            EXPECT_EQ(fold_end_at(*demo.view, r.a), r.b) << r;
        }
        // Every line start and a few longer stretches, either way round,
        // against the rules' own search.
        FoldingRules rules(demo.store.get());
        rules.set_mode(s.mode);
        storage_token_walk walk(demo.buffer->storage(), size);
        for (int64_t row = 0; row <= demo.buffer->line_break_count(); ++row) {
            int64_t const p = demo.line_start(row);
            int64_t const q = std::min(size, p + 9);
            for (SelectionRegion const asked : {SelectionRegion(p, p), SelectionRegion(p, q), SelectionRegion(q, p)}) {
                EXPECT_EQ(fold_region_for(*demo.view, asked),
                          rules.enclosing_region_start(demo.buffer->tab_size(), walk, {asked.begin(), asked.end()}))
                    << asked;
            }
        }
    }
    // Inside the first block, its beginning (after "alpha {").
    demo.set_fold_style("by_meta_info");
    EXPECT_EQ(fold_region_for(*demo.view, SelectionRegion(demo.line_start(1) + 4, demo.line_start(1) + 4)), 7);
    EXPECT_EQ(fold_end_at(*demo.view, 7), demo.line_start(4) + 5);
    // Not where a region begins.
    EXPECT_EQ(fold_end_at(*demo.view, 2), -1);
}

TEST(view_foldable_regions, the_visible_ones_are_those_beginning_in_the_shown_text) {
    demo_view demo(demo_text());
    ASSERT_TRUE(demo.view->renderer);
    double const line = demo.view->line_height().first;
    struct window_case {
        double first_row, rows;
    } const windows[] = {{0, 3}, {2, 1}, {7, 4}, {12, 20}};
    bool open_seen = false;
    for (window_case const& w : windows) {
        demo.view->viewport_size = {400, w.rows * line};
        demo.view->set_viewport_state({0, w.first_row * line}, {0, w.first_row * line});
        SelectionRegion const shown = demo.view->visible_region();
        SCOPED_TRACE(testing::Message() << "shown " << shown);
        ASSERT_LT(shown.begin(), demo.buffer->size());
        regions expected;
        for (SelectionRegion const& r : demo.model(shown.begin(), shown.end())) {
            EXPECT_TRUE(r.a >= shown.begin() && r.a <= shown.end()) << r;
            expected.push_back(r);
            open_seen |= r.b == -1;
        }
        regions shown_regions;
        for (fold_button_entry const& e : fold_button_entries(*demo.view)) {
            EXPECT_FALSE(e.folded);
            // Each button sits on the row its region begins on.
            EXPECT_EQ(e.y, demo.view->renderer->text_to_layout(e.region.a).y);
            shown_regions.push_back(e.region);
        }
        EXPECT_EQ(shown_regions, expected);
    }
    // Regions reaching past the window have unknown ends and are still shown.
    EXPECT_TRUE(open_seen);

    demo.view->release_renderer();
    EXPECT_TRUE(fold_button_entries(*demo.view).empty());
}

TEST(view_foldable_regions, empty_text_and_no_meta_information) {
    demo_view empty(U"");
    EXPECT_TRUE(foldable_regions(*empty.view, {0, 0}).empty());
    EXPECT_EQ(fold_end_at(*empty.view, 0), -1);
    EXPECT_EQ(fold_region_for(*empty.view, {0, 0}), -1);

    // At and past the end a region ends where the text does.
    demo_view small(U"a\n    b\n");
    int64_t const size = small.buffer->size();
    struct point_case {
        int64_t point, end;
    } const points[] = {{size, size}, {size + 10, size}, {-5, -1}, {1, size}};
    for (point_case const& c : points) EXPECT_EQ(fold_end_at(*small.view, c.point), c.end) << c.point;
    EXPECT_EQ(fold_region_for(*small.view, {size, size}), size);
    EXPECT_EQ(fold_region_for(*small.view, {size + 3, size + 3}), size);

    demo_view bare(demo_text(), false);
    int64_t const bare_size = bare.buffer->size();
    EXPECT_TRUE(foldable_regions(*bare.view, {0, bare_size}).empty());
    EXPECT_TRUE(fold_button_entries(*bare.view).empty());
    EXPECT_EQ(fold_end_at(*bare.view, 7), -1);
    EXPECT_EQ(fold_region_for(*bare.view, {20, 20}), -1);
}

}  // namespace
