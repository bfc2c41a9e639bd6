// The shipped colour schemes load without a message and keep every text
// scope readable: at least 4.5:1 against the background and the current
// line's, and the gutter's numbers against the gutter.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "render/color_contrast.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/scheme_fixtures.h"

namespace {

constexpr float readable = 4.5f;

// Scopes the syntaxes give text, one for each rule of the palette and a few
// that only inherit.
char const* const text_scopes[] = {
    "source",
    "comment.line",
    "punctuation.definition.comment",
    "string.quoted.double",
    "constant.character.escape",
    "string.regexp",
    "constant.numeric.integer",
    "constant.language.boolean",
    "support.constant",
    "keyword.control",
    "storage.modifier",
    "keyword.operator.arithmetic",
    "storage.type",
    "keyword.declaration.function",
    "entity.name.function",
    "support.function.builtin",
    "entity.name.type.class",
    "support.type",
    "entity.name.tag",
    "entity.other.attribute-name",
    "variable.parameter",
    "variable.language.this",
    "variable.other.readwrite",
    "punctuation.separator",
    "meta.preprocessor",
    "markup.heading",
    "markup.bold",
    "markup.underline.link",
    "markup.raw.inline",
    "markup.quote",
    "markup.inserted",
    "markup.deleted",
    "markup.changed",
    "invalid.illegal",
    "invalid.deprecated",
};

float luminance(color c) { return relative_luminance(c.r, c.g, c.b); }

// The colour seen: `fg` over an opaque `bg`.
color over(color fg, color bg) {
    return {fg.r * fg.a + bg.r * (1 - fg.a), fg.g * fg.a + bg.g * (1 - fg.a), fg.b * fg.a + bg.b * (1 - fg.a), 1};
}

float contrast(color fg, color bg) { return contrast_ratio(luminance(over(fg, bg)), luminance(bg)); }

std::vector<std::filesystem::path> shipped_schemes() {
    std::vector<std::filesystem::path> out;
    std::filesystem::path const folder = test_support::source_dir() + "/packages/Color Scheme - Default";
    for (auto const& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".corvane-color-scheme") out.push_back(entry.path());
    }
    return out;
}

std::string read_file(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The scheme at `path` loaded as its package holds it.
std::unique_ptr<test_support::loaded_scheme> load_shipped(std::filesystem::path const& path,
                                                          test_support::scheme_test_loader& loader) {
    std::string const name = "Packages/Color Scheme - Default/" + path.filename().string();
    loader.files[name] = read_file(path);
    return test_support::load_scheme(loader, name);
}

TEST(shipped_schemes, a_light_and_a_dark_scheme_are_shipped) {
    int light = 0, dark = 0;
    for (auto const& path : shipped_schemes()) {
        test_support::scheme_test_loader loader;
        auto scheme = load_shipped(path, loader);
        ASSERT_FALSE(scheme->failure) << path << ": " << to_string(*scheme->failure);
        (luminance(scheme->styler->globals.background) > 0.5f ? light : dark) += 1;
    }
    EXPECT_GE(light, 1);
    EXPECT_GE(dark, 1);
}

TEST(shipped_schemes, every_text_scope_is_readable) {
    for (auto const& path : shipped_schemes()) {
        SCOPED_TRACE(path.filename().string());
        test_support::scheme_test_loader loader;
        test_support::log_lines log;
        auto scheme = load_shipped(path, loader);
        ASSERT_FALSE(scheme->failure);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        SchemeGlobals const& g = scheme->styler->globals;
        for (char const* scope : text_scopes) {
            Style const& style = scheme->style(scope);
            // A rule's own background replaces the view's, current line or not.
            bool const own_background = style.background.a > 0;
            std::vector<color> const behind =
                own_background ? std::vector<color>{style.background} : std::vector<color>{g.background, g.line_highlight};
            for (color bg : behind) {
                EXPECT_GE(contrast(style.foreground, bg), readable)
                    << scope << " " << test_support::describe(style) << " on " << test_support::packed_hex(bg);
            }
        }
        EXPECT_GE(contrast(g.gutter_foreground, g.gutter), readable);
        EXPECT_GE(contrast(g.gutter_foreground_highlight, g.gutter), readable);
    }
}

TEST(shipped_schemes, the_contrast_check_fails_a_pale_foreground) {
    // The check itself, on a pair just under and one just over the line.
    EXPECT_LT(contrast({0.6f, 0.6f, 0.6f, 1}, {1, 1, 1, 1}), readable);
    EXPECT_GE(contrast({0.4f, 0.4f, 0.4f, 1}, {1, 1, 1, 1}), readable);
    // Half-transparent black over white reads as mid grey.
    EXPECT_LT(contrast({0, 0, 0, 0.4f}, {1, 1, 1, 1}), readable);
}

}  // namespace
