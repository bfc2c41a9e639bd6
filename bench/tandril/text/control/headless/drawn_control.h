#pragma once
// One text control filling a fake window, drawn into software pixels as the
// window paints it: the buffer in DejaVu Sans Mono, the view scrolled to a
// position.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/utf_conversions.h"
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
        root->add_child(control.get());
        control->set_frame({0, 0, double(width), double(height)});
        pixels.assign(static_cast<size_t>(width) * height, 0xffffffffu);
        scroll_to(0);
    }
    ~drawn_control() {
        control->hide_popup();
        window.root = nullptr;
        root->set_window(nullptr);
    }

    double line_height() const { return view->line_height().first; }
    // Shows the text from `top` pixels into it.
    void scroll_to(double top) { control->set_viewport({0, top, double(width), top + height}); }

    // The layout pass, then one paint of the whole window, from white.
    void paint() {
        std::fill(pixels.begin(), pixels.end(), 0xffffffffu);
        root->layout_if_needed();
        control->layout_if_needed();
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
    std::vector<uint32_t> pixels;
};

}  // namespace control_bench
