// The engine's faces over the platform's fonts: widths kept per piece of
// text are the font's own, whatever buffer the piece comes from.

#include "html/px_font_face.h"

#include <gtest/gtest.h>

#include <string>

#include "html/px_font_factory.h"
#include "render/font_entry.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"

namespace {

TEST(px_font_face_threads, widths_are_the_font_s_for_each_piece_asked_again_from_any_buffer) {
    SKIP_WITHOUT_PINNED_FONTS();
    minihtml::px_font_factory fonts;
    minihtml::font_face* face = fonts.create_face("sans-serif", 0, 14);
    ASSERT_NE(face->platform_font(), nullptr);
    std::string buffer;
    for (char const* piece : {"iii", "MMM", "iii", "iiiM", "", "MMM"}) {
        buffer = piece;  // one buffer holds each piece in turn
        double const expected =
            buffer.empty() ? 0 : face->platform_font()->text_width(buffer.data(), buffer.data() + buffer.size());
        EXPECT_EQ(face->text_width(buffer.data(), buffer.data() + buffer.size()), expected) << piece;
    }
    EXPECT_LT(face->text_width(buffer.data(), buffer.data() + 1), face->text_width(buffer.data(), buffer.data() + 2))
        << "a shorter piece of the same text";
    fonts.release_face(face);
}

}  // namespace
