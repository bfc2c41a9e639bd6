// The view style over the real measuring fonts and the pinned faces: whether
// a face turns its styles off is checked against the faces' own advances as
// FreeType (through Python) reads them from the font files.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "render/px_canvas_font_factory.h"
#include "tandril/text/syntax/view_style.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/support/pinned_fonts.h"

namespace {

// Prints, per file, whether "M" and "i" advance alike, then the advance of
// "m" in font units.
char const* const advances_script = R"(
import sys, freetype
for path in sys.argv[1:]:
    face = freetype.Face(path)
    def advance(c):
        face.load_char(c, freetype.FT_LOAD_NO_SCALE)
        return face.glyph.advance.x
    print(int(advance('M') == advance('i')), advance('m'))
)";

struct face_facts {
    bool monospace = false;
    long m_advance = 0;
};

std::vector<face_facts> read_faces(std::vector<std::string> const& files) {
    std::istringstream lines(test_support::run_python(advances_script, {}, files));
    std::vector<face_facts> facts(files.size());
    for (face_facts& f : facts) {
        int monospace = 0;
        lines >> monospace >> f.m_advance;
        f.monospace = monospace != 0;
    }
    return facts;
}

class view_style_fonts_threads : public testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }

    ViewStyle style_for(std::string const& face) {
        SP<settings> buffer = new settings(value_map{{"font_face", value(face)}});
        SP<settings> view = new settings();
        ViewStyle style(&factory);
        update_view_style(style, *buffer, *view, "text.plain", nullptr);
        return style;
    }
    px_canvas_font_factory factory;
};

TEST_F(view_style_fonts_threads, styles_are_kept_only_where_they_cannot_reflow) {
    std::vector<face_facts> const facts =
        read_faces({pinned_fonts::sans_file(), pinned_fonts::mono_file(), pinned_fonts::mono_bold_file()});
    ASSERT_EQ(facts.size(), 3u);
    face_facts const& sans = facts[0];
    face_facts const& mono = facts[1];
    face_facts const& mono_bold = facts[2];

    test_support::log_lines log;
    ViewStyle const proportional = style_for("DejaVu Sans");
    ViewStyle const fixed = style_for("DejaVu Sans Mono");
    style_for("DejaVu Sans");

    EXPECT_EQ(proportional.base_font->is_monospace(), sans.monospace);
    bool const sans_collapsed = proportional.fonts.bold == proportional.base_font &&
                                proportional.fonts.italic == proportional.base_font &&
                                proportional.fonts.glow_bold_italic == proportional.base_font;
    EXPECT_EQ(sans_collapsed, !sans.monospace);
    EXPECT_EQ(log.containing("font face \"DejaVu Sans\" is not monospace").size(), sans.monospace ? 0u : 1u);

    EXPECT_EQ(fixed.base_font->is_monospace(), mono.monospace);
    bool const bold_kept = fixed.fonts.bold != fixed.fonts.regular;
    EXPECT_EQ(bold_kept, mono.monospace && mono.m_advance == mono_bold.m_advance);
    // With every style kept there is nothing to warn about.
    if (bold_kept && fixed.fonts.italic != fixed.fonts.regular && fixed.fonts.bold_italic != fixed.fonts.regular) {
        EXPECT_TRUE(log.containing("\"DejaVu Sans Mono\"").empty());
    }
}

}  // namespace
