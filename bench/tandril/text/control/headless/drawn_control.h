#pragma once
// One text control in a scroll area filling a fake window, as a sheet shows
// it, drawn into software pixels as the window paints it: the buffer in
// DejaVu Sans Mono, scrolled by the wheel events the window routes.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/input_event.h"
#include "render/px_canvas_font_factory.h"
#include "render/skia_render_context.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/control/draw_control.h"
#include "ui/control/messages.h"
#include "ui/control/routing.h"
#include "ui/scroll/scroll_area_control.h"

namespace control_bench {

// "line N: " and a few words, `count` times.
inline std::u32string numbered_lines(int count, char const* words = "the quick brown fox jumps over the dog") {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + ": " + words + "\n";
    return convert_utf8_to_utf32(substring(text));
}

struct drawn_control {
    drawn_control(std::u32string const& text, int width, int height) : width(width), height(height) {
        // As the text services install it: views draw through the token renderer.
        install_text_token_renderer();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, text, true, true);
        buffer->clear_undo_stack();
        view = buffer->create_view(&fonts, true);
        settings& own = *view->get_settings();
        own.set("font_face", value("DejaVu Sans Mono"));
        own.set("font_size", value::make_double(11));
        own.set("word_wrap", value::make_bool(false));
        own.notify_changed();
        view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
        root->set_frame({0, 0, double(width), double(height)});
        window.attach_root(root.get());
        control = SP<tandril_text_control>(new tandril_text_control(view, TextServicesContext{}));
        area = SP<scroll_area_control>(new scroll_area_control(control.get(), control.get()));
        // The text control anchors its own top line, as in a sheet.
        area->pin_top = area->pin_bottom = area->pin_right = false;
        root->add_child(area.get());
        area->set_frame({0, 0, double(width), double(height)});
        pixels.assign(static_cast<size_t>(width) * height, 0xffffffffu);
        root->layout_if_needed();
    }
    ~drawn_control() {
        control->hide_popup();
        window.root = nullptr;
        root->set_window(nullptr);
    }

    double line_height() const { return view->line_height().first; }
    // Shows the text from `top` pixels into it, without animation.
    void scroll_to(double top) { area->scroll_to({0, top}, false, true); }
    // One touch-pad turn of the wheel over the middle of the window, routed
    // as the window routes it: the area scrolls by `pixels` at once.
    void wheel(double pixels) {
        input_event event{};
        event.kind = input_event_kind::scroll;
        event.data.scroll.x = width / 2.0;
        event.data.scroll.y = height / 2.0;
        event.data.scroll.dy = pixels;
        event.data.scroll.pixels_y = pixels;
        event.data.scroll.smooth = 1;
        route_pointer_message(message_input, &event, root.get(), event.data.scroll.x, event.data.scroll.y);
    }
    double scrolled() { return area->scroll_position(false).y; }

    // The layout pass, then one paint of the whole window, from white.
    void paint() {
        std::fill(pixels.begin(), pixels.end(), 0xffffffffu);
        root->layout_if_needed();
        skia_render_context context(nullptr, pixel_buffer{pixels.data(), width, height, width},
                                    int_rect{{0, 0}, {width, height}}, 0, 1);
        draw_control(&context, root.get(), rect{0, 0, double(width), double(height)});
    }

    // Pixels that are not white, so that a blank frame shows.
    double inked_pixels() const {
        return static_cast<double>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0xffffffffu; }));
    }

    int const width, height;
    SyntaxLoader loader;
    px_canvas_font_factory fonts;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
    SP<::control> root{new ::control};
    fake_window window;
    SP<tandril_text_control> control;
    SP<scroll_area_control> area;
    std::vector<uint32_t> pixels;
};

}  // namespace control_bench
