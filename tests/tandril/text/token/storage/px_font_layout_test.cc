// The storage's layout measured with the editor's real measuring font: the
// widths of its lines are the sums of hb-shape's advances on the same font
// file.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "render/font_entry.h"
#include "render/px_unicode_font.h"
#include "tandril/text/token/storage/fold_data.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/render/hb_shape_oracle.h"
#include "tests/support/pinned_fonts.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace {

// Lays out a few lines with the real font and compares each line's width with advances that
// hb-shape reports for the same font file at the same size. The text is inserted first, then a
// layout item carrying font and folds, and the layouts are updated before any point is asked for.
// The test is skipped where the pinned fonts or the hb-shape program are missing.
class px_font_layout_threads : public token_storage_check::storage_test {
protected:
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
    lexer_scratch scratch;
};

TEST_F(px_font_layout_threads, line_widths_are_sums_of_hb_shape_advances) {
    if (!test_support::have_program("hb-shape")) GTEST_SKIP() << "hb-shape is missing (package libharfbuzz-bin)";
    // Lines of one cluster per code point: each is shaped alone.
    std::vector<std::u32string> const lines = {
        U"#include <vector>", U"int main(int argc, char** argv) {", U"    return argc > 1 ? 0 : 2;", U"}", U"",
        U"// caf\u00e9 \u00fcber na\u00efve \u00a7 \u00b1"};
    std::u32string text;
    for (std::u32string const& line : lines) text += line + U"\n";
    auto storage = std::make_unique<TokenStorage>(syntax);
    storage->insert(0, u32substring(text), &scratch);

    font_entry* entry = get_font("DejaVu Sans", 0, 15, 1.0);
    LayoutItem item;
    item.font = std::make_shared<px_unicode_font>(entry, 0);
    item.tab_width = 4 * 8;
    SP<FoldData> folds(new FoldData);
    item.folds = folds;
    layout_handle const handle = storage->insert_item(item);
    storage->update_layouts();

    int64_t line_start = 0;
    for (std::u32string const& line : lines) {
        SCOPED_TRACE(convert_utf32_to_utf8(u32substring(line)));
        int expected = 0;
        // Each code point is shaped alone and its advance turned into pixels before adding, so any
        // rounding happens per glyph and not once on the line's sum.
        for (char32_t cp : line)
            for (hb_glyph const& g : hb_shape(pinned_fonts::sans_file(), 15, convert_utf32_to_utf8(u32substring(&cp, &cp + 1))))
                expected += pango_pixels(g.ax);
        layout_point const start = storage->text_to_point(*handle.index, line_start);
        // This is the newline's own position, so its width stays out of the measure; for the empty
        // line both points coincide and the width is 0.
        layout_point const end = storage->text_to_point(*handle.index, line_start + static_cast<int64_t>(line.size()));
        EXPECT_EQ(end.x - start.x, expected);
        // The extra 1 steps over the newline: the first line has 17 characters, so the second
        // starts at 18.
        line_start += static_cast<int64_t>(line.size()) + 1;
    }
}

}  // namespace
