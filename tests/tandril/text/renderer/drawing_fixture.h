#pragma once
// A storage, its renderer and a recording render context under a canvas,
// over a fixed-advance font that records what it draws: the fixture of the
// tests that look at what a draw or a gutter draw does.

#include <memory>
#include <string>

#include "render/px_canvas.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/tandril/text/renderer/drawing_font.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"

class drawing_fixture : public token_storage_check::storage_test {
protected:
    // Lines 10 high, characters `advance` wide, no wrapping.
    explicit drawing_fixture(float advance) : font(std::make_shared<drawing_font>(10, advance)), style(nullptr) {
        style.fonts.regular = font.get();
        style.base_font = font.get();
        style.word_wrap = false;
    }

    void set_text(std::u32string const& text, float mini_diff_width = 0) {
        // The renderer goes before its storage.
        renderer = nullptr;
        storage = std::make_unique<TokenStorage>(syntax);
        storage->insert(0, u32substring(text), &scratch);
        renderer = SP<text_token_renderer>(new text_token_renderer(*storage, style, nullptr, 1000, mini_diff_width));
    }

    // Forgets what earlier draws recorded.
    void clear_records() {
        context.log.clear();
        font->drawn.clear();
    }

    std::unique_ptr<TokenStorage> storage;
    SP<text_token_renderer> renderer;
    std::shared_ptr<drawing_font> font;
    ViewStyle style;
    lexer_scratch scratch;
    recording_render_context context;
    px_canvas canvas{&context};
};
