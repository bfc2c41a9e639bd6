#pragma once
// A view over a buffer with a syntax of its own and a colour scheme built
// by hand, drawn by the least renderer, which records what each paint
// hands it. Every character advances 8 pixels and a line is 10 high.

#include <string>

#include "render/texture_loader.h"
#include "tandril/text/syntax/styler.h"
#include "tandril/text/syntax/syntax_handle.h"
#include "tandril/text/view/layout_token_renderer.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/tandril/text/view/fixed_font_factory.h"

namespace view_drawing_testing {

using text_buffer_testing::u32;

inline constexpr double line_height = 10;

inline color from_hex(uint32_t rgba) { return color::from_rgba32(rgba); }

struct drawing_view : text_buffer_testing::buffer_fixture {
    explicit drawing_view(std::string const& text) {
        buffer->set_syntax(SP<SyntaxHandle>(new SyntaxHandle("Packages/Test/Plain.corvane-syntax", "Plain")));
        buffer->insert(0, u32(text), true, false);
        view = buffer->create_view(&fonts, false);
        view->get_settings()->set("font_face", value("Fixed"));
        view->get_settings()->set("word_wrap", value::make_bool(false));
        view->get_settings()->notify_changed();
        view->color_scheme = SP<Styler>(new Styler);
        // Everything visible unless a test scrolls.
        view->viewport_size = {2000, 2000};
        view->style.globals.background = from_hex(0xff202020);
        view->style.globals.highlight.foreground = from_hex(0xff00c0c0);
        view->style.globals.find_area.foreground = from_hex(0xff0080ff);
    }

    void add_scope_rule(char const* selector, uint32_t foreground, uint32_t background = 0) {
        RuleStyle rule;
        rule.foreground = from_hex(foreground);
        if (background) rule.background = from_hex(background);
        view->color_scheme->shared()->add_rule(substring(selector), rule);
        view->color_scheme->clear();
    }

    // A named set under a new key.
    region_entry& add_regions(std::string const& key, std::string const& scope, uint32_t flags,
                              std::vector<SelectionRegion> const& regions, std::string const& icon = {}) {
        string_table& atoms = buffer->region_key_atoms();
        region_entry& entry = view->regions()[atoms.intern32(substring(key))];
        entry.regions = SelectionSet(regions);
        entry.scope_id = atoms.intern32(substring(scope));
        if (!icon.empty()) entry.icon_id = atoms.intern32(substring(icon));
        entry.flags = flags;
        return entry;
    }

    void select(std::vector<SelectionRegion> const& regions) { view->edit_selection() = SelectionSet(regions); }

    // Rows [first, first + count) in view.
    void show_rows(int64_t first, int64_t count) {
        view->set_viewport_state({0, first * line_height}, {0, first * line_height});
        view->viewport_size = {2000, count * line_height - 1};
    }

    layout_token_renderer& recorder() {
        if (!view->renderer) view->acquire_renderer();
        return static_cast<layout_token_renderer&>(*view->renderer);
    }

    fixed_font_factory fonts;
    SP<TextBufferView> view;
};

}  // namespace view_drawing_testing
