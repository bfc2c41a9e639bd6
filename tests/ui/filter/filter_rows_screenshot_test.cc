// Five filter rows drawn by the software context against pycairo and
// PangoCairo drawing them from the rules (filter_rows_reference.py): the
// matched characters bold in the match colour, equal per channel within 2
// where the reference has an edge and exactly elsewhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/font_entry.h"
#include "render/font_options.h"
#include "render/render_context.h"
#include "tests/support/oracle.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/screen_comparison.h"
#include "tests/support/toolkit/pixel_surface.h"
#include "ui/filter/filter_label_control.h"
#include "ui/filter/filter_source.h"

namespace {

// The surface, the reference and the comparison all use these dimensions. The five rows must fit
// in 110 pixels, since each is placed below the one before.
constexpr int width = 320, height = 110;
char const* const face = "DejaVu Sans";
constexpr uint32_t fg = 0xff303030u, match_fg = 0xff0040c0u;

// The entries are made with the arena, so the arena moves into the source along with them. Moving
// the unique_ptr does not move the arena object itself, so pointers into it stay valid.
SP<filter_source> source_of(std::vector<std::string> const& texts) {
    auto arena = std::make_unique<memory_arena>(4096);
    std::vector<filter_entry> entries;
    for (std::string const& t : texts) entries.push_back(make_filter_entry(substring(t), arena.get(), true));
    return SP<filter_source>(new filter_source(std::move(entries), std::move(arena), "panel", 0, nullptr));
}

TEST(filter_rows_pixels_threads, five_rows_equal_pango_cairo_within_two_on_edges_and_exactly_elsewhere) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string const probe =
        "import gi, cairo; gi.require_version('PangoCairo', '1.0'); from gi.repository import PangoCairo";
    // A probe that fails to import skips the test. Once it has passed, a failing reference script
    // counts as a failure, not a skip.
    if (test_support::run_command({"python3", "-c", probe}).exit_status != 0)
        GTEST_SKIP() << "pycairo or PangoCairo's introspection data is not installed for python3";

    SP<filter_source> s =
        source_of({"src/main.cc", "include/linux/module.h", "mm/memcontrol.c", "tools/mc", "docs/no match here"});
    s->set_filter("mc");
    pixel_surface surface(width, height);
    surface.context()->fill_rect(rect_style(0xffffffffu), {0, 0, double(width), double(height)});
    std::string rows;
    double row_height = 0;
    // The loop goes over entries, not rows, so entries the filter hides are drawn too and the
    // order stays that of the list.
    for (int i = 0; i < s->entry_count(); ++i) {
        SP<filter_label_control> label(new filter_label_control(false, false));
        label->writable_font_descriptor().set_face(face);
        label->writable_font_descriptor().set_size({15, font_size_t::px});
        // Grey antialiasing, as the reference draws.
        label->writable_font_descriptor().apply_font_options(font_style::gray_antialias);
        label->set_fg({fg});
        label->set_match_fg({match_fg});
        filter_entry const& entry = s->entry_at(i);
        // The last row matches nothing and is drawn as one run.
        if (i < 4) label->matched = s->highlight_positions(entry, 0);
        label->set_text(s->entry_display_text(i));
        vec2 const size = label->size_constraints(0, 0).preferred;
        // Only the last label's height reaches the reference. Each label is placed at i times its
        // own height, so the rows meet without gaps or overlap only while all heights are equal.
        row_height = size.y;
        label->set_frame({0, i * size.y, double(width), (i + 1) * size.y});
        // The label draws at its own bounds, so the translation is what puts it in its row.
        // Without the restore the offsets would add up, and row 2 would land 0 + 1 + 2 = 3 heights
        // down.
        surface.context()->save(false);
        surface.context()->translate(0, i * size.y);
        label->draw(surface.context(), label->bounds());
        surface.context()->restore();

        // The positions are read back from the label, so the reference makes the same characters
        // bold. This test therefore checks the drawing, not the choice of positions.
        std::string matched;
        for (unsigned b = 0; b < match_positions::capacity; ++b)
            if (label->matched.test(b)) matched += (matched.empty() ? "" : ", ") + std::to_string(b);
        // The text enters the JSON unescaped, so the texts above must stay free of quotes and
        // backslashes.
        rows += (rows.empty() ? "" : ", ") + std::string("{\"text\": \"") + label->text() + "\", \"matched\": [" +
                matched + "]}";
    }
    std::string const input = "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
                              ", \"row_height\": " + std::to_string(row_height) + ", \"face\": \"" + face + "\"" +
                              ", \"font_pixels\": 15, \"fg\": " + std::to_string(fg) +
                              ", \"match_fg\": " + std::to_string(match_fg) + ", \"rows\": [" + rows + "]}";
    std::string const script = test_support::source_dir() + "/tests/ui/filter/filter_rows_reference.py";
    test_support::command_output const out = test_support::run_command({"python3", script}, input);
    ASSERT_EQ(out.exit_status, 0);
    // Eight hex digits for each pixel and nothing between them: 320 * 110 * 8 = 281600 characters.
    // The substr offsets below rely on it.
    ASSERT_EQ(out.out.size(), static_cast<size_t>(width) * height * 8);
    std::vector<uint32_t> reference(static_cast<size_t>(width) * height), ours(reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        uint32_t word = 0;
        // Each pair of digits is a byte, the lowest first: "c04000ff" becomes 0xff0040c0, the
        // match colour.
        for (int b = 0; b < 4; ++b) word |= std::stoul(out.out.substr(i * 8 + b * 2, 2), nullptr, 16) << (8 * b);
        reference[i] = word;
        ours[i] = surface.at(static_cast<int>(i % width), static_cast<int>(i / width));
    }
    test_support::screen_comparison const result = test_support::compare_screens(reference, ours, width, height, 2);
    EXPECT_EQ(result.wrong, 0u) << result.first_wrong;
    // Guards against a hollow pass: two blank images would agree everywhere but have no edges.
    EXPECT_GT(result.edges, 1000u);
}

}  // namespace
