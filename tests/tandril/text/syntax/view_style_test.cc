// update_view_style over settings written as JSON, with test faces whose
// advances are known: a fixed-advance face, a proportional one and one whose
// bold is wider. Expected values are computed from the faces' advances, not
// read back from the code.

#include "tandril/text/syntax/view_style.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "core/dark_mode.h"
#include "core/init_core.h"
#include "core/json_reader.h"
#include "render/null_font.h"
#include "render/ui_scale.h"
#include "tandril/text/syntax/color_scheme_store.h"
#include "tests/render/fixed_advance_font.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/syntax/scheme_test_loader.h"

namespace {

// Runs update_view_style over a buffer layer and a view layer of parsed settings, then compares
// the resulting ViewStyle with expected fields. Many tests are tables of cases that go through
// updated(), which makes the buffer's settings the view's parent and fills a ViewStyle built on
// the fixture's factory. That factory returns the same pointer for the same face, flags and size,
// so a font choice is checked by asking it for the expected key and comparing pointers. Tests that
// read the log create their log_lines object before the update they observe.
constexpr float fixed_advance = 8;

// Faces: "Fixed" (every advance 8), "Proportional" ("i" narrower), any face
// starting with "BoldWider" (bold fonts one pixel wider), "#Null". Each
// (face, flags, size) is made once, as the real factory caches them.
class test_font_factory : public FontFactory {
public:
    // The map owns the fonts and drops none before the factory is destroyed, so the raw pointers
    // held by a ViewStyle stay valid for the whole test. An unknown key makes a new font rather
    // than failing. Size is part of the key as an exact float, so 10 and 12.5 are different fonts.
    UnicodeFont* get_font(std::string const& face, uint32_t flags, float size) override {
        auto& slot = fonts[{face, flags, size}];
        if (!slot) slot = make(face, flags, size);
        return slot.get();
    }
    int fonts_made() const { return static_cast<int>(fonts.size()); }

private:
    static std::unique_ptr<UnicodeFont> make(std::string const& face, uint32_t flags, float size) {
        if (face == "#Null") return std::make_unique<NullFont>();
        // The low flag bit is the bold one. For "BoldWider one", flags 0x11 give an advance of 9
        // and flags 0x10 give 8, which is the difference the width fallback has to notice.
        bool const wider = face.starts_with("BoldWider") && (flags & 1);
        auto font = std::make_unique<fixed_advance_font>(size, wider ? fixed_advance + 1 : fixed_advance);
        // One narrower letter, 3 against 8, is enough for the font to count as proportional; the
        // remaining advances stay equal.
        if (face.starts_with("Proportional")) font->set_advance('i', 3);
        return font;
    }
    std::map<std::tuple<std::string, uint32_t, float>, std::unique_ptr<UnicodeFont>> fonts;
};

// A parse failure is recorded but does not stop the test. The kind check then turns anything that
// is not an object into empty settings, so as_object is not called on another kind of value.
SP<settings> settings_from(char const* json) {
    value parsed;
    EXPECT_TRUE(parse_value(json, &parsed, nullptr, nullptr, nullptr)) << json;
    value_map entries = parsed.kind() == vkOBJECT ? parsed.as_object() : value_map();
    return new settings(std::move(entries));
}

// A new fixture is built for each test, so the font cache starts empty. State outside the fixture,
// such as the UI scale, the dark mode query and the memory of warnings already given, carries over
// between tests.
struct view_style_fixture : ::testing::Test {
    // Selector scores intern scope atoms, which hashes.
    view_style_fixture() { init_core(); }
    // The view's settings, over the buffer's as a view's are layered.
    ViewStyle updated(char const* buffer_json, char const* view_json, substring scope = "text.plain",
                      ColorSchemeStore* schemes = nullptr) {
        SP<settings> buffer = settings_from(buffer_json);
        SP<settings> view = settings_from(view_json);
        view->add_parent(buffer);
        ViewStyle style(&factory);
        update_view_style(style, *buffer, *view, scope, schemes);
        // The copy handed back still points at fonts owned by the fixture's factory, so it must
        // not outlive the fixture.
        return style;
    }
    test_font_factory factory;
};

// The constructor's state is not what an update with empty settings gives: the caret is smooth
// here, while caret_style_and_extras expects blink once "{}" has been applied.
TEST_F(view_style_fixture, construction_uses_the_null_face_for_every_font) {
    ViewStyle style(&factory);
    UnicodeFont* null_font = factory.get_font("#Null", 0, 10);
    EXPECT_EQ(style.base_font, null_font);
    EXPECT_EQ(style.fonts, (FontSet{null_font, null_font, null_font, null_font, null_font, null_font, null_font,
                                    null_font}));
    EXPECT_EQ(null_font->em_width(), 10);
    EXPECT_EQ(style.caret_style, CaretStyle::smooth);
    EXPECT_EQ(style.margin, 4);

    // With a null factory there is no font to measure, so the update must leave the font pointer
    // null and keep the constructed tab_width of 10 instead of multiplying columns by an advance.
    // The same empty settings object serves as both layers.
    ViewStyle bare(nullptr);
    EXPECT_EQ(bare.base_font, nullptr);
    SP<settings> empty = new settings();
    update_view_style(bare, *empty, *empty, "text.plain", nullptr);
    EXPECT_EQ(bare.base_font, nullptr);
    EXPECT_EQ(bare.tab_width, 10) << "without a factory the widths are left alone";
}

// Numbers out of range move to the nearest limit, 2 to 128 for font_size and 1 to 1024 for
// tab_size, while a value of the wrong type gives the default, 10 or 4. So a tab_size of -3
// becomes 1 column, but the string "8" becomes 4.
TEST_F(view_style_fixture, font_size_and_tab_size_are_clamped) {
    struct case_ {
        char const* buffer;
        float size;
        float tab_columns;
    } const cases[] = {
        {R"({"font_face": "Fixed"})", 10, 4},
        {R"({"font_face": "Fixed", "font_size": 200})", 128, 4},
        {R"({"font_face": "Fixed", "font_size": 1})", 2, 4},
        {R"({"font_face": "Fixed", "font_size": 12.5})", 12.5, 4},
        {R"({"font_face": "Fixed", "font_size": "large"})", 10, 4},
        {R"({"font_face": "Fixed", "tab_size": 0})", 10, 1},
        {R"({"font_face": "Fixed", "tab_size": 5000})", 10, 1024},
        {R"({"font_face": "Fixed", "tab_size": -3})", 10, 1},
        {R"({"font_face": "Fixed", "tab_size": 2})", 10, 2},
        {R"({"font_face": "Fixed", "tab_size": "8"})", 10, 4},
    };
    for (auto const& c : cases) {
        ViewStyle const style = updated(c.buffer, "{}");
        EXPECT_EQ(style.base_font, factory.get_font("Fixed", text_font_flags::show_bidi_controls, c.size)) << c.buffer;
        EXPECT_EQ(style.base_font->size, c.size) << c.buffer;
        // The test faces advance by 8 at any size, so tab_width depends on the columns alone: 4
        // columns give 32 even at size 12.5, and 5000 is cut to 1024 columns, or 8192 pixels.
        EXPECT_EQ(style.tab_width, c.tab_columns * fixed_advance) << c.buffer;
    }
}

// 80 columns of 8 pixels plus one give 641. A negative count or a string gives 0, the same as
// leaving the setting out, and the extra pixel is not added then.
TEST_F(view_style_fixture, wrap_width_counts_characters_plus_one_pixel) {
    struct case_ {
        char const* buffer;
        float width;
    } const cases[] = {
        {R"({"font_face": "Fixed"})", 0},
        {R"({"font_face": "Fixed", "wrap_width": 80})", 80 * fixed_advance + 1},
        {R"({"font_face": "Fixed", "wrap_width": -5})", 0},
        {R"({"font_face": "Fixed", "wrap_width": "80"})", 0},
    };
    for (auto const& c : cases) EXPECT_EQ(updated(c.buffer, "{}").wrap_width, c.width) << c.buffer;
}

// The bidi flag is on unless draw_unicode_bidi is false, and the other options add bits to it.
// Unknown names and non-strings in font_options are skipped without losing their neighbours, and
// "all" white space includes the bit that "punctuation" sets. A password of "yes" is not a boolean
// and leaves the flag off.
TEST_F(view_style_fixture, font_flags_come_from_both_layers) {
    constexpr uint32_t bidi = text_font_flags::show_bidi_controls;
    struct case_ {
        char const* buffer;
        char const* view;
        uint32_t flags;
        bool password;
    } const cases[] = {
        {R"({"font_face": "Fixed"})", "{}", bidi, false},
        {R"({"font_face": "Fixed", "font_options": ["gray_antialias", "unknown", 7]})", "{}", bidi | 4, false},
        {R"({"font_face": "Fixed", "password": true})", "{}", bidi | 0x2000000, true},
        {R"({"font_face": "Fixed", "password": "yes"})", "{}", bidi, false},
        {R"({"font_face": "Fixed"})", R"({"draw_unicode_bidi": false})", 0, false},
        {R"({"font_face": "Fixed"})", R"({"draw_unicode_white_space": "punctuation"})", bidi | 0x4000000, false},
        {R"({"font_face": "Fixed"})", R"({"draw_unicode_white_space": "all"})", bidi | 0xC000000, false},
        {R"({"font_face": "Fixed"})", R"({"control_character_style": "names"})", bidi | 0x20000000, false},
        {R"({"font_face": "Fixed"})", R"({"control_character_style": "hex"})", bidi, false},
    };
    for (auto const& c : cases) {
        ViewStyle const style = updated(c.buffer, c.view);
        // One wrong bit gives another key and so another pointer, which makes this a check of the
        // complete flag word.
        EXPECT_EQ(style.base_font, factory.get_font("Fixed", c.flags, 10)) << c.buffer << " " << c.view;
        EXPECT_EQ(style.password, c.password) << c.buffer;
    }
}

// FontSet lists regular, bold, italic and bold italic, then the same four with the glow bit 0x100.
// Because font_options already puts bit 1 into the base flags, font(0) and font(1) ask for the
// same key, so the eight slots hold four distinct fonts here.
TEST_F(view_style_fixture, a_monospace_face_gets_its_eight_styles) {
    ViewStyle const style = updated(R"({"font_face": "Fixed", "font_options": ["bold"]})", "{}");
    uint32_t const base = 1 | text_font_flags::show_bidi_controls;
    auto font = [&](uint32_t extra) { return factory.get_font("Fixed", base | extra, 10); };
    EXPECT_EQ(style.fonts, (FontSet{font(0), font(1), font(0x10), font(0x11), font(0x100), font(0x101), font(0x110),
                                    font(0x111)}));
}

// The warning is remembered by face for the life of the process, so the face name must be used by
// no other test in this program; otherwise the count would depend on the order of the tests. Two
// rounds with one log show that the second update stays silent.
TEST_F(view_style_fixture, a_proportional_face_uses_one_font_and_warns_once_per_process) {
    test_support::log_lines log;
    std::string const face = "Proportional one";
    std::string const buffer = R"({"font_face": ")" + face + R"("})";
    for (int round = 0; round < 2; ++round) {
        ViewStyle const style = updated(buffer.c_str(), "{}");
        UnicodeFont* f = style.base_font;
        EXPECT_FALSE(f->is_monospace());
        EXPECT_EQ(style.fonts, (FontSet{f, f, f, f, f, f, f, f}));
    }
    EXPECT_EQ(log.containing("is not monospace").size(), 1u);
    EXPECT_TRUE(log.has("font face \"" + face + "\" is not monospace, disabling bold and italic to prevent text reflow"));
}

// Bold advances by 9 against 8, so a slot with the bold bit takes the font with the same other
// bits and no bold: 0x11 becomes 0x10, 0x101 becomes 0x100 and 0x111 becomes 0x110. Italic and
// glow survive. Four slots change but one line is logged, and the face name is this test's own for
// the same reason as above.
TEST_F(view_style_fixture, a_wider_bold_falls_back_to_regular_and_warns_once) {
    test_support::log_lines log;
    std::string const face = "BoldWider one";
    std::string const buffer = R"({"font_face": ")" + face + R"("})";
    uint32_t const base = text_font_flags::show_bidi_controls;
    auto font = [&](uint32_t extra) { return factory.get_font(face, base | extra, 10); };
    for (int round = 0; round < 2; ++round) {
        ViewStyle const style = updated(buffer.c_str(), "{}");
        // Bold and bold italic are the wide ones: bold italic falls back to italic.
        EXPECT_EQ(style.fonts,
                  (FontSet{font(0), font(0), font(0x10), font(0x10), font(0x100), font(0x100), font(0x110), font(0x110)}));
    }
    EXPECT_EQ(log.containing(face).size(), 1u);
    EXPECT_TRUE(log.has("font face \"" + face +
                        "\" has different widths for bold characters, disabling to prevent text reflow"));
}

// Styles turned off by request are not a reflow problem, so nothing is logged. With both options
// even the glow slots hold the regular font. With no_bold alone, a bold slot takes its neighbour
// without bold, and italic stays a font of its own.
TEST_F(view_style_fixture, no_bold_and_no_italic_use_the_regular_font_silently) {
    test_support::log_lines log;
    ViewStyle const style = updated(R"({"font_face": "Fixed", "font_options": ["no_bold", "no_italic"]})", "{}");
    UnicodeFont* f = factory.get_font("Fixed", text_font_flags::show_bidi_controls, 10);
    EXPECT_EQ(style.fonts, (FontSet{f, f, f, f, f, f, f, f}));
    EXPECT_TRUE(log.lines.empty());

    ViewStyle const no_bold = updated(R"({"font_face": "Fixed", "font_options": ["no_bold"]})", "{}");
    EXPECT_EQ(no_bold.fonts.bold, no_bold.fonts.regular);
    EXPECT_EQ(no_bold.fonts.bold_italic, no_bold.fonts.italic);
    EXPECT_NE(no_bold.fonts.italic, no_bold.fonts.regular);
    EXPECT_EQ(no_bold.fonts.glow_bold, no_bold.fonts.glow);
}

// A bare number takes its style and width from ruler_style and ruler_width, or dotted and 1 when
// those are absent. An array must give a column and a known style, and may add a width. A bad
// entry is dropped by itself: "x" vanishes while column 120 still becomes 960 pixels, stippled, 2
// wide.
TEST_F(view_style_fixture, rulers_take_columns_styles_and_widths) {
    struct case_ {
        char const* view;
        std::vector<Ruler> rulers;
    } const cases[] = {
        {R"({"rulers": [80, [100, "solid"], [120, "stippled", 2], "x"]})",
         {{80 * fixed_advance, 1, RulerStyle::dotted},
          {100 * fixed_advance, 1, RulerStyle::solid},
          {120 * fixed_advance, 2, RulerStyle::stippled}}},
        {R"({"rulers": [10], "ruler_style": "solid", "ruler_width": 3})", {{10 * fixed_advance, 3, RulerStyle::solid}}},
        {R"({"rulers": [[10, "wavy"], [20, "solid", "thick"], [30], ["40", "solid"], true]})", {}},
        {R"({"rulers": 80})", {}},
    };
    for (auto const& c : cases) EXPECT_EQ(updated(R"({"font_face": "Fixed"})", c.view).rulers, c.rulers) << c.view;
}

// An array entry is a position, optionally followed by a kind; a position alone means all kinds.
// Entries apply in order: all_mixed sets the four text positions to mixed, then isolated_spaces
// replaces isolated. An unknown array entry is logged and skipped, so trailing still works after
// leading_dots, while an unknown plain string such as "some" draws nothing and logs nothing.
TEST_F(view_style_fixture, white_space_positions_and_kinds) {
    using K = WhiteSpaceKind;
    struct case_ {
        char const* view;
        K leading, enclosed, trailing, isolated, selection;
        char const* logged;
    } const cases[] = {
        {"{}", K::none, K::none, K::none, K::none, K::none, nullptr},
        {R"({"draw_white_space": "all"})", K::all, K::all, K::all, K::all, K::all, nullptr},
        {R"({"draw_white_space": "selection"})", K::none, K::none, K::none, K::none, K::all, nullptr},
        {R"({"draw_white_space": "some"})", K::none, K::none, K::none, K::none, K::none, nullptr},
        {R"({"draw_white_space": ["leading_tabs", "trailing"]})", K::tabs, K::none, K::all, K::none, K::none,
         nullptr},
        {R"({"draw_white_space": ["all_mixed", "isolated_spaces", "selection_none"]})", K::mixed, K::mixed, K::mixed,
         K::spaces, K::none, nullptr},
        {R"({"draw_white_space": ["enclosed_mixed_tabs", "leading_mixed_spaces"]})", K::mixed_spaces, K::mixed_tabs,
         K::none, K::none, K::none, nullptr},
        {R"({"draw_white_space": ["leading_dots", "trailing"]})", K::none, K::none, K::all, K::none, K::none,
         "Unknown draw white space option: leading_dots"},
        {R"({"draw_white_space": ["middle_tabs"]})", K::none, K::none, K::none, K::none, K::none,
         "Unknown draw white space option: middle_tabs"},
    };
    for (auto const& c : cases) {
        // A new log for each case keeps one case's message from satisfying or spoiling the next. A
        // null logged means that no line at all may appear.
        test_support::log_lines log;
        ViewStyle const s = updated("{}", c.view);
        EXPECT_EQ(s.white_space_kind(WhiteSpacePosition::leading), c.leading) << c.view;
        EXPECT_EQ(s.white_space_kind(WhiteSpacePosition::enclosed), c.enclosed) << c.view;
        EXPECT_EQ(s.white_space_kind(WhiteSpacePosition::trailing), c.trailing) << c.view;
        EXPECT_EQ(s.white_space_kind(WhiteSpacePosition::isolated), c.isolated) << c.view;
        EXPECT_EQ(s.selected_white_space_kind(), c.selection) << c.view;
        if (c.logged) EXPECT_TRUE(log.has(c.logged)) << c.view;
        else EXPECT_TRUE(log.lines.empty()) << c.view;
    }
}

// The flags start at 0x38, three bits for guides that are not solid. The draw options set low bits
// and the solid options clear high ones: draw_active_single sets 0x02 and active_single_solid
// clears 0x10, giving 0x2a. Plain solid clears all three, so with draw_normal only 0x01 is left.
// Turning draw_indent_guides off zeroes the high bits too, and an unknown name is logged and
// changes no bit.
TEST_F(view_style_fixture, indent_guide_options) {
    struct case_ {
        char const* view;
        uint8_t flags;
        char const* logged;
    } const cases[] = {
        {"{}", 0x38, nullptr},
        {R"({"indent_guide_options": ["draw_normal", "solid"]})", 0x01, nullptr},
        {R"({"indent_guide_options": ["draw_normal", "draw_active"]})", 0x3f, nullptr},
        {R"({"indent_guide_options": ["draw_active_single", "active_single_solid"]})", 0x2a, nullptr},
        {R"({"indent_guide_options": ["normal_solid", "active_solid"]})", 0x10, nullptr},
        {R"({"indent_guide_options": ["draw_normal"], "draw_indent_guides": false})", 0, nullptr},
        {R"({"indent_guide_options": ["draw_normal", "sparkle"]})", 0x39, "Unknown indent guide option: sparkle"},
    };
    for (auto const& c : cases) {
        test_support::log_lines log;
        EXPECT_EQ(updated("{}", c.view).indent_guides, c.flags) << c.view;
        if (c.logged) EXPECT_TRUE(log.has(c.logged)) << c.view;
        else EXPECT_TRUE(log.lines.empty()) << c.view;
    }
}

// "wide" is not a CaretStyle of its own: it gives a solid caret and an extra width of 1 when no
// width is set. The extras are held between 0 and 10, so 20 becomes 10 and -4 becomes 0. An
// unknown style falls back to blink.
TEST_F(view_style_fixture, caret_style_and_extras) {
    struct case_ {
        char const* view;
        CaretStyle style;
        int top, bottom, width;
    } const cases[] = {
        {"{}", CaretStyle::blink, 0, 0, 0},
        {R"({"caret_style": "smooth"})", CaretStyle::smooth, 0, 0, 0},
        {R"({"caret_style": "phase"})", CaretStyle::phase, 0, 0, 0},
        {R"({"caret_style": "solid"})", CaretStyle::solid, 0, 0, 0},
        {R"({"caret_style": "sparkle"})", CaretStyle::blink, 0, 0, 0},
        {R"({"caret_style": "wide"})", CaretStyle::solid, 0, 0, 1},
        {R"({"caret_style": "wide", "caret_extra_width": 10})", CaretStyle::solid, 0, 0, 10},
        {R"({"caret_style": "wide", "wide_caret": false, "caret_extra_width": 3})", CaretStyle::solid, 0, 0, 3},
        {R"({"caret_style": "blink", "wide_caret": true})", CaretStyle::blink, 0, 0, 1},
        {R"({"caret_extra_top": 20, "caret_extra_bottom": -4, "caret_extra_width": 99})", CaretStyle::blink, 10, 0,
         10},
        {R"({"caret_extra_top": 3, "caret_extra_bottom": 2, "caret_extra_width": -3})", CaretStyle::blink, 3, 2, 0},
    };
    for (auto const& c : cases) {
        ViewStyle const s = updated("{}", c.view);
        EXPECT_EQ(s.caret_style, c.style) << c.view;
        EXPECT_EQ(s.caret_extra_top, c.top) << c.view;
        EXPECT_EQ(s.caret_extra_bottom, c.bottom) << c.view;
        EXPECT_EQ(s.caret_extra_width, c.width) << c.view;
    }
}

// The order is inverse_caret_state, inverse_cursor_state, block_caret. Being present is what
// counts, not being true: a false inverse_cursor_state wins over a true block_caret.
TEST_F(view_style_fixture, block_caret_takes_the_first_flag_present) {
    struct case_ {
        char const* view;
        bool block;
    } const cases[] = {
        {"{}", false},
        {R"({"block_caret": true})", true},
        {R"({"inverse_cursor_state": false, "block_caret": true})", false},
        {R"({"inverse_caret_state": true, "inverse_cursor_state": false})", true},
    };
    for (auto const& c : cases) EXPECT_EQ(updated("{}", c.view).block_caret, c.block) << c.view;
}

// Numbers are held between 0 and 1, so 7 gives 1 and -2 gives 0. Booleans stand for the two ends,
// and a string gives the default of 1.
TEST_F(view_style_fixture, scroll_past_end) {
    struct case_ {
        char const* view;
        double amount;
    } const cases[] = {
        {"{}", 1.0},
        {R"({"scroll_past_end": 0.5})", 0.5},
        {R"({"scroll_past_end": 7})", 1.0},
        {R"({"scroll_past_end": -2})", 0.0},
        {R"({"scroll_past_end": false})", 0.0},
        {R"({"scroll_past_end": true})", 1.0},
        {R"({"scroll_past_end": "half"})", 1.0},
    };
    for (auto const& c : cases) EXPECT_EQ(updated("{}", c.view).scroll_past_end, c.amount) << c.view;
}

// Only "auto" looks at the scope. The strings "true" and "false" work like the booleans, but the
// number 0 does not count as false: it wraps, even in source.python.
TEST_F(view_style_fixture, word_wrap_auto_wraps_outside_source_code) {
    struct case_ {
        char const* view;
        char const* scope;
        bool wrap;
    } const cases[] = {
        {R"({"word_wrap": "auto"})", "text.plain", true},
        {R"({"word_wrap": "auto"})", "source.python", false},
        {R"({"word_wrap": "auto"})", "text.html.markdown", true},
        {R"({"word_wrap": "false"})", "text.plain", false},
        {R"({"word_wrap": false})", "text.plain", false},
        {R"({"word_wrap": "true"})", "source.python", true},
        {R"({"word_wrap": 0})", "source.python", true},
    };
    for (auto const& c : cases) EXPECT_EQ(updated("{}", c.view, c.scope).word_wrap, c.wrap) << c.view << c.scope;
}

TEST_F(view_style_fixture, small_options) {
    // The scale is global to the process, so it is put back as soon as the style has been
    // computed. The checks below read values already stored in the style and do not depend on it.
    double const previous_scale = set_ui_scale(1.5);
    ViewStyle const s = updated("{}", R"({"margin": 5, "mini_diff": "auto", "wrap_width_style": "max",
        "line_padding_top": 2.7, "line_padding_bottom": -0.5, "gutter": false, "line_numbers": "yes",
        "draw_shadows": false, "scroll_context_lines": 3, "drag_text": false, "caret_blink_interval": 0.25})");
    set_ui_scale(previous_scale);
    EXPECT_EQ(s.margin, 8) << "5 logical pixels at scale 1.5, rounded half away from zero";
    EXPECT_EQ(s.mini_diff, MiniDiffMode::automatic);
    EXPECT_EQ(s.wrap_width_style, WrapWidthStyle::max);
    // Padding is rounded down and not scaled: 2.7 gives 2, where scaling by 1.5 first would give
    // 4. Rounding down also takes -0.5 to -1 instead of to 0.
    EXPECT_EQ(s.line_padding_top, 2);
    EXPECT_EQ(s.line_padding_bottom, -1);
    EXPECT_FALSE(s.gutter);
    EXPECT_FALSE(s.line_numbers) << "a string is not a flag";
    EXPECT_EQ(s.globals.shadow_width, 0);
    EXPECT_EQ(s.scroll_context_lines, 3);
    EXPECT_FALSE(s.drag_text);
    EXPECT_EQ(s.caret_blink_interval, 0.25);

    // A missing setting and the string "true" both show the diff, but an unrecognised string such
    // as "never" hides it, unlike caret_style, where an unknown name gives the default.
    struct mini_case {
        char const* view;
        MiniDiffMode mode;
    } const mini_cases[] = {
        {"{}", MiniDiffMode::show},
        {R"({"mini_diff": false})", MiniDiffMode::hide},
        {R"({"mini_diff": "true"})", MiniDiffMode::show},
        {R"({"mini_diff": "never"})", MiniDiffMode::hide},
    };
    for (auto const& c : mini_cases) EXPECT_EQ(updated("{}", c.view).mini_diff, c.mode) << c.view;
}

// Each view in differing changes one setting, so a field left out of the comparison fails its own
// case. The color_scheme case must differ although no store is passed to load it. In the buffer, a
// tab_size of 8 changes tab_width from 32 to 64.
TEST_F(view_style_fixture, layout_equal_compares_the_layout_part) {
    ViewStyle const a = updated(R"({"font_face": "Fixed"})", "{}");
    ViewStyle const b = updated(R"({"font_face": "Fixed"})", R"({"caret_style": "phase", "rulers": [80]})");
    EXPECT_TRUE(a.layout_equal(b)) << "caret and rulers are not layout";
    char const* const differing[] = {
        R"({"word_wrap": false})",       R"({"wrap_width_style": "min"})",        R"({"line_padding_top": 1})",
        R"({"line_padding_bottom": 1})", R"({"indent_subsequent_lines": false})", R"({"color_scheme": "X.scheme"})",
    };
    for (char const* view : differing) EXPECT_FALSE(a.layout_equal(updated(R"({"font_face": "Fixed"})", view))) << view;
    EXPECT_FALSE(a.layout_equal(updated(R"({"font_face": "Fixed", "tab_size": 8})", "{}")));
    EXPECT_FALSE(a.layout_equal(updated(R"({"font_face": "Fixed", "font_size": 11})", "{}")));
}

// The light scheme is there to be the wrong answer: with the query reporting dark, "auto" must
// pick the dark file. Its #203040 packs to 0xff403020, since red 0x20 goes in the low byte and
// alpha is full. The shadow width is written as the string "6" and must still arrive as the number
// 6.
TEST_F(view_style_fixture, the_scheme_named_by_the_view_gives_the_globals) {
    test_support::prepare_scheme_loading();
    test_support::scheme_test_loader loader;
    std::string const dark = "Packages/A/Dark.corvane-color-scheme";
    std::string const light = "Packages/A/Light.corvane-color-scheme";
    loader.files[dark] = R"({"globals": {"background": "#203040", "shadow_width": "6"}})";
    loader.files[light] = R"({"globals": {"background": "#e0f0d0"}})";
    // The store is given a pointer to the loader, so the loader is declared first and is destroyed
    // after it. The files are in place before the first update asks for a scheme.
    ColorSchemeStore store(&loader);
    auto const previous_query = px_dark_mode_query;
    px_dark_mode_query = [] { return true; };
    struct case_ {
        std::string view;
        std::string scheme;
        uint32_t background;  // red in the low byte
        int32_t shadow_width;
    } const cases[] = {
        {R"({"color_scheme": ")" + dark + R"("})", dark, 0xff403020, 6},
        {R"({"color_scheme": ")" + dark + R"(", "draw_shadows": false})", dark, 0xff403020, 0},
        {R"({"color_scheme": "auto", "dark_color_scheme": ")" + dark + R"(", "light_color_scheme": ")" + light +
             R"("})",
         dark, 0xff403020, 6},
        {R"({"color_scheme": "auto"})", "", store.default_styler()->globals().background.to_rgba32(),
         store.default_styler()->globals().shadow_width},
        {"{}", "", store.default_styler()->globals().background.to_rgba32(),
         store.default_styler()->globals().shadow_width},
    };
    for (auto const& c : cases) {
        ViewStyle const style = updated("{}", c.view.c_str(), "text.plain", &store);
        // The style records the file that was chosen, not the word "auto". When "auto" has no dark
        // scheme to name, the recorded name is empty and the globals come from the store's default
        // styler.
        EXPECT_EQ(style.color_scheme, c.scheme) << c.view;
        EXPECT_EQ(style.background_color(), c.background) << c.view;
        EXPECT_EQ(style.globals.shadow_width, c.shadow_width) << c.view;
    }
    // The checks above use EXPECT, which lets the test run on to this line after a failure. An
    // ASSERT would return early and leave later tests with a query that reports dark.
    px_dark_mode_query = previous_query;
}

}  // namespace
