// A phantom that stores its old text only as far as it is shown, against a
// twin stored whole from the start: the same height before it is complete,
// the same rows as far as it reached, and once its control forces the rest
// the same runs, sizes, hit tests, points and copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/notification_manager.h"
#include "platform/interfaces/input_event.h"
#include "tandril/text/control/phantoms/inline_diff_phantom.h"
#include "tandril/text/control/phantoms/phantom_text_control.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/changes/inline_diff.h"
#include "tandril/text/view/layout_token_renderer.h"
#include "tests/platform/test_clipboard_backend.h"
#include "tests/tandril/text/view/command_rig.h"

namespace {

struct installed_renderer {
    installed_renderer() { install_text_token_renderer(); }
    ~installed_renderer() { set_token_renderer_maker(nullptr); }
};

// Lines of words, blanks, tabs, characters outside ASCII and now and then a
// word longer than a token may be.
std::u32string random_old_text(std::mt19937& rng, int lines) {
    static char32_t const* const parts[] = {U"word", U" ", U"  ", U"\t", U"(", U")", U"a.b", U"x:y",
                                            U"\u00e9t\u00e9", U"\u4e2d", U"-", U"1.5", U"/"};
    std::u32string text;
    for (int line = 0; line < lines; ++line) {
        int const count = static_cast<int>(rng() % 12);
        for (int i = 0; i < count; ++i) text += parts[rng() % std::size(parts)];
        if (rng() % 40 == 0) text += std::u32string(200 + rng() % 400, U'z');
        if (line + 1 < lines || rng() % 2) text += U'\n';
    }
    return text;
}

std::vector<SelectionRegion> random_deleted(std::mt19937& rng, int64_t size) {
    std::vector<SelectionRegion> deleted;
    for (int64_t at = 0; at < size;) {
        int64_t const begin = at + static_cast<int64_t>(rng() % 300);
        int64_t const end = std::min<int64_t>(begin + 1 + static_cast<int64_t>(rng() % 40), size);
        if (begin >= end) break;
        deleted.push_back({begin, end});
        at = end + 1;
    }
    return deleted;
}

int64_t line_breaks_of(std::u32string const& text) { return std::count(text.begin(), text.end(), U'\n'); }

std::vector<std::string> runs_of(TextBufferView const& view) {
    std::vector<TokenRun const*> runs;
    view.buffer->storage().all_runs(&runs);
    std::vector<std::string> out;
    for (TokenRun const* run : runs)
        out.push_back(convert_utf32_to_utf8(run->text()) + "|" + (run->scope ? run->scope->text().str() : ""));
    return out;
}

struct LazyPhantom : ::testing::Test {
    LazyPhantom() { set_notification_manager(new NotificationManager(true)); }
    ~LazyPhantom() override { destroy_notification_manager(); }

    installed_renderer renderer;
    command_testing::command_rig rig{U"kept\n"};
    test_support::test_clipboard_backend clipboard;

    SP<inline_diff_phantom> phantom(std::u32string const& text, std::vector<SelectionRegion> const& deleted) {
        return make_inline_diff_phantom(*rig.buffer, TextServicesContext{}, 0,
                                        lex_old_text(&rig.buffer->storage(), text, line_breaks_of(text), deleted, 0));
    }
};

TEST_F(LazyPhantom, shows_measures_and_copies_as_a_phantom_stored_whole) {
    std::mt19937 rng(7611);
    for (int round = 0; round < 12; ++round) {
        int const lines = 1 + static_cast<int>(rng() % 600);
        std::u32string const text = random_old_text(rng, lines);
        std::vector<SelectionRegion> const deleted = random_deleted(rng, static_cast<int64_t>(text.size()));
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(lines) + " lines");
        SP<inline_diff_phantom> const lazy = phantom(text, deleted);
        SP<inline_diff_phantom> const whole = phantom(text, deleted);
        whole->complete();
        ASSERT_TRUE(whole->whole());
        TextBufferView& shown = lazy->reference_view();
        TextBufferView& full = whole->reference_view();
        double const row = full.line_height().first;

        // Unwrapped rows below the stored ones are one base line each.
        for (double width : {300.0, 900.0})
            EXPECT_EQ(lazy->measure(nullptr, width, 0).second, whole->measure(nullptr, width, 0).second) << width;

        // Reaching down stores whole runs from the top, at least through the
        // row reached, laid out as the twin lays them out.
        std::vector<std::string> const all_runs = runs_of(full);
        double const bottom = static_cast<double>(rng() % (lines + 10)) * row;
        lazy->reach(bottom);
        std::vector<std::string> const stored = runs_of(shown);
        ASSERT_LE(stored.size(), all_runs.size());
        EXPECT_TRUE(std::equal(stored.begin(), stored.end(), all_runs.begin()));
        int64_t const stored_size = shown.buffer->size();
        int64_t const reached = full.layout_to_text({0, std::min(bottom, full.layout_extents().y - row)});
        EXPECT_GE(stored_size, reached);
        for (int i = 0; i < 20 && stored_size > 0; ++i) {
            int64_t const at = static_cast<int64_t>(rng() % static_cast<uint64_t>(stored_size));
            EXPECT_EQ(shown.text_to_layout(at), full.text_to_layout(at)) << at;
        }
        for (double width : {300.0, 900.0})
            EXPECT_EQ(lazy->measure(nullptr, width, 0).second, whole->measure(nullptr, width, 0).second) << width;

        // Its control's readers get the whole text: hit tests, points and
        // what select all copies.
        SP<control> const made = lazy->create_control();
        auto& reader = dynamic_cast<phantom_text_control&>(*made);
        TextBufferView& seen = *reader.current_view();
        EXPECT_TRUE(lazy->whole());
        EXPECT_EQ(runs_of(seen), all_runs);
        EXPECT_EQ(seen.layout_extents(), full.layout_extents());
        EXPECT_EQ(lazy->measure(nullptr, 900, 0), whole->measure(nullptr, 900, 0));
        for (int i = 0; i < 40; ++i) {
            vec2 const point{static_cast<double>(rng() % 2000), static_cast<double>(rng() % (lines + 2)) * row + 3};
            EXPECT_EQ(seen.layout_to_text(point), full.layout_to_text(point)) << point.x << "," << point.y;
            int64_t const at = static_cast<int64_t>(rng() % static_cast<uint64_t>(full.buffer->size() + 1));
            EXPECT_EQ(seen.text_to_layout(at), full.text_to_layout(at)) << at;
        }
        ASSERT_TRUE(reader.run_command("select_all", value(), nullptr));
        ASSERT_TRUE(reader.run_command("copy", value(), nullptr));
        EXPECT_EQ(clipboard.last(px_clipboard).text, convert_utf32_to_utf8(text));
    }
}

// The control made before anything forced the rest stores it at the first
// input, so that a click below the stored rows finds its place.
TEST_F(LazyPhantom, input_to_its_control_stores_the_rest_first) {
    std::u32string text;
    for (int i = 0; i < 400; ++i) text += U"row " + convert_utf8_to_utf32(std::to_string(i)) + U"\n";
    SP<inline_diff_phantom> const lazy = phantom(text, {});
    SP<control> const made = lazy->create_control();
    lazy->reach(0);
    ASSERT_FALSE(lazy->whole());
    input_event event{};
    event.kind = input_event_kind::mouse_move;
    made->pre_handle_input(event);
    EXPECT_TRUE(lazy->whole());
    EXPECT_EQ(lazy->reference_view().buffer->size(), static_cast<int64_t>(text.size()));
}

// A phantom first stores the rows its buffer's views show below its line,
// and no more than a row past them, so that drawing what shows, as shown
// or as scrolled to, stores nothing again.
TEST_F(LazyPhantom, first_stores_the_rows_the_views_show_below_its_line) {
    std::u32string lines;
    for (int i = 0; i < 300; ++i) lines += U"line " + convert_utf8_to_utf32(std::to_string(i)) + U"\n";
    command_testing::command_rig shown(lines);
    shown.view->rebuild_renderer();
    TextBufferView& view = *shown.view;
    double const row = view.line_height().first;
    ASSERT_GT(row, 0);
    std::u32string const old_text = lines + lines;
    auto const make = [&](int64_t at) {
        SP<old_text_tokens> old = lex_old_text(&shown.buffer->storage(), old_text, line_breaks_of(old_text), {}, 0);
        return make_inline_diff_phantom(*shown.buffer, TextServicesContext{}, at, std::move(old));
    };
    auto const stored_rows = [](inline_diff_phantom& phantom) {
        TextBuffer const& stored = *phantom.reference_view().buffer;
        std::u32string const text = stored.storage().substr({0, stored.size()});
        return static_cast<double>(std::count(text.begin(), text.end(), U'\n'));
    };
    struct row_case {
        char const* what;
        int line;
        double top;
        double target;
        double height;
    };
    // Tops and heights in rows of the main view.
    row_case const cases[] = {
        {"at the top", 40, 40, 40, 10},      {"in the middle", 45, 40, 40, 10},
        {"at the last row", 49, 40, 40, 10}, {"scrolled part way into a row", 45, 40.5, 40.5, 10.25},
        {"above the top", 30, 40, 40, 10},   {"scrolling down to it", 80, 40, 75, 10},
        {"below the bottom", 70, 40, 40, 10},
    };
    for (row_case const& c : cases) {
        SCOPED_TRACE(c.what);
        view.viewport_size = {400, c.height * row};
        view.viewport_displayed = {0, c.top * row};
        view.viewport_target = {0, c.target * row};
        int64_t const at = shown.buffer->text_point(c.line, 0, true);
        double const y = view.text_to_layout(at).y;
        SP<inline_diff_phantom> const phantom = make(at);
        double const rows = stored_rows(*phantom);
        // What shows of the phantom from the top of its line down.
        double const bottom = std::max(c.top, c.target) * row + c.height * row;
        double const shows = std::clamp(std::ceil((bottom - y) / row), 0.0, std::ceil(c.height) + 1);
        EXPECT_GE(rows, std::max(shows, 1.0));
        EXPECT_LE(rows, shows + 1);
        TokenStorage const* const first = &phantom->reference_view().buffer->storage();
        phantom->reach(std::min(bottom - y, c.height * row));
        EXPECT_EQ(&phantom->reference_view().buffer->storage(), first);
    }
    // A view not laid out yet shows nothing to go by: a margin's worth.
    view.viewport_size = {0, 0};
    EXPECT_EQ(stored_rows(*make(0)), 64);
}

}  // namespace
