// The placeholder of an empty text control sits where the first line of
// typed text would: from the line's top below its padding.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/render/fixed_advance_font.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/tandril/text/view/command_rig.h"

namespace {

struct drawn_text {
    std::string text;
    float x, y;
};

// Writes down what it is asked to draw and where.
class recording_font final : public fixed_advance_font {
public:
    recording_font(float size, std::vector<drawn_text>* log) : fixed_advance_font(size, 8.0f), log(log) {}
    void draw(Canvas&, char32_t const* begin, char32_t const* end, color, bool, color, bool, float x, float y, float,
              float) override {
        log->push_back({convert_utf32_to_utf8(std::u32string(begin, end)), x, y});
    }

private:
    std::vector<drawn_text>* log;
};

class recording_font_factory final : public FontFactory {
public:
    UnicodeFont* get_font(std::string const& face, uint32_t flags, float size) override {
        auto& slot = fonts[{face, flags, size}];
        if (!slot) slot = std::make_unique<recording_font>(size, &drawn);
        return slot.get();
    }
    std::vector<drawn_text> drawn;

private:
    std::map<std::tuple<std::string, uint32_t, float>, std::unique_ptr<UnicodeFont>> fonts;
};

// Where the control draws its placeholder over an empty buffer.
drawn_text placeholder_at(std::string const& word, int line_padding_top, float* line_height) {
    command_testing::command_rig rig(U"");
    recording_font_factory fonts;
    SP<TextBufferView> view = rig.buffer->create_view(&fonts, false);
    view->get_settings()->set("font_face", value("Fixed"));
    view->get_settings()->set("line_padding_top", value::make_int(line_padding_top));
    view->get_settings()->set("line_padding_bottom", value::make_int(line_padding_top));
    view->get_settings()->notify_changed();
    SP<tandril_text_control> control(new tandril_text_control(view, TextServicesContext{}));
    control->set_frame({0, 0, 400, 40});
    control->set_placeholder(word);
    *line_height = view->style.base_font ? view->style.base_font->size : 0;
    recording_render_context context;
    control->draw(&context, control->bounds());
    for (drawn_text const& d : fonts.drawn)
        if (d.text == word) return d;
    return {"(not drawn)", -1, -1};
}

// Fonts draw from the top of the line, and a first line's glyphs start
// below the line padding; a placeholder drawn from its baseline instead
// fell out of a one-line input.
TEST(tandril_text_control_placeholder, is_drawn_from_the_first_lines_top_inside_the_line) {
    for (int padding : {0, 3, 7}) {
        float line_height = 0;
        drawn_text const d = placeholder_at("Search", padding, &line_height);
        ASSERT_EQ(d.text, "Search") << padding;
        ASSERT_GT(line_height, 0) << padding;
        EXPECT_EQ(d.x, 0) << padding;
        EXPECT_EQ(d.y, float(padding)) << "line padding " << padding;
        EXPECT_LE(d.y + line_height, line_height + 2 * padding) << "the glyphs stay inside the line";
    }
}

}  // namespace
