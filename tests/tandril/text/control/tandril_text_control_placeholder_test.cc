// The placeholder of an empty text control sits where the first line of
// typed text would: both are drawn through the view's font from the same
// top, whatever the line padding.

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

// Where the control draws `word`, once as the placeholder of the empty
// buffer and once typed.
struct placement {
    drawn_text placeholder, typed;
};

placement place(std::string const& word, int line_padding_top) {
    command_testing::command_rig rig(U"");
    recording_font_factory fonts;
    SP<TextBufferView> view = rig.buffer->create_view(&fonts, false);
    view->get_settings()->set("font_face", value("Fixed"));
    view->get_settings()->set("line_padding_top", value::make_int(line_padding_top));
    view->get_settings()->notify_changed();
    view->viewport_size = {400, 40};
    SP<tandril_text_control> control(new tandril_text_control(view, TextServicesContext{}));
    control->set_frame({0, 0, 400, 40});
    control->set_placeholder(word);

    auto drawn_word = [&] {
        fonts.drawn.clear();
        recording_render_context context;
        control->draw(&context, control->bounds());
        for (drawn_text const& d : fonts.drawn)
            if (d.text == word) return d;
        return drawn_text{"(not drawn)", -1, -1};
    };
    placement p;
    p.placeholder = drawn_word();
    rig.buffer->insert(0, convert_utf8_to_utf32(word), true, true);
    p.typed = drawn_word();
    return p;
}

TEST(tandril_text_control_placeholder, is_drawn_where_the_typed_text_would_be) {
    for (int padding : {0, 3, 7}) {
        placement const p = place("Search", padding);
        ASSERT_EQ(p.placeholder.text, "Search") << padding;
        ASSERT_EQ(p.typed.text, "Search") << padding;
        EXPECT_EQ(p.placeholder.y, p.typed.y) << "line padding " << padding;
        EXPECT_EQ(p.placeholder.x, p.typed.x) << "line padding " << padding;
    }
}

}  // namespace
