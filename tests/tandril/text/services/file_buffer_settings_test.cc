// The layers of a file buffer's settings: each key answered by the layer
// that should win it, the syntax named after the file, and the settings
// file of plain text for a file no syntax claims.

#include "tandril/text/services/file_buffer_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/settings_loader.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tests/tandril/text/services/services_test_loader.h"

namespace {

constexpr char demo_syntax[] = "Packages/Demo/Demo.corvane-syntax";

// Sets up every layer in memory, as resource files or as settings objects. The members stand in
// order of dependence: the loader and the catalogue are given pointers to members declared above
// them, which are therefore built earlier and destroyed later.
class FileBufferSettingsTest : public ::testing::Test {
protected:
    FileBufferSettingsTest() {
        register_plist_keys();
        resources.files[demo_syntax].bytes =
            "%YAML 1.2\n---\nname: Demo\nscope: source.demo\nfile_extensions: [demo]\ncontexts:\n  main: []\n";
        // Each layer names itself under "own" and claims the keys of every
        // layer below it, so that the winner of each key tells the order.
        resources.files["Packages/Default/Base File.corvane-settings"].bytes =
            R"({"own": "base", "base": "base"})";
        resources.files["Packages/User/Preferences.corvane-settings"].bytes =
            R"({"own": "preferences", "base": "preferences", "preferences": "preferences"})";
        // Claims `syntax` with a value that no case expects. The tests want the demo syntax's path
        // under that key, so the name chosen for the file has to beat this claim.
        resources.files["Packages/Demo/Demo.corvane-settings"].bytes =
            R"({"own": "syntax", "base": "syntax", "preferences": "syntax", "window": "syntax", "syntax": "x"})";
        // Claims `own` alone, so a file that no syntax claims still takes `preferences` from the
        // user's file.
        resources.files["Packages/Text/Plain text.corvane-settings"].bytes = R"({"own": "plain text"})";
        window->set("own", value(std::string("window")));
        window->set("base", value(std::string("window")));
        window->set("preferences", value(std::string("window")));
        window->set("window", value(std::string("window")));
        // `own` is contested by the other layers and shows that this one wins; `late` is claimed
        // nowhere else and shows that its values are reached at all.
        late_window->set("own", value(std::string("late window")));
        late_window->set("late", value(std::string("late window")));
        catalogue = std::make_unique<SyntaxCatalogue>(&resources, &loader, nullptr);
    }

    // A missing key and a value that is not a string both read as `(none)`, so a case can expect
    // absence as plain text and no null pointer is followed.
    std::string text(settings const& layer, char const* key) {
        value const* v = layer.get(key);
        return v && v->kind() == vkSTRING ? v->as_string() : std::string("(none)");
    }

    services_test::loader resources;
    settings_loader loader{&resources, nullptr};
    std::unique_ptr<SyntaxCatalogue> catalogue;
    SP<settings> window{new settings};
    SP<settings> late_window{new settings};
};

TEST_F(FileBufferSettingsTest, later_layers_win_in_order) {
    SP<settings> layer = file_buffer_settings(loader, *catalogue, "/home/u/notes.demo", window, late_window);
    struct key_case {
        char const* key;
        char const* winner;
    };
    // `base` is claimed by the base file, the preferences, the window and the syntax, and the last
    // of these wins; late_window does not claim it. `own` is claimed by late_window too, so there
    // the answer moves on to `late window`.
    key_case const cases[] = {
        {"own", "late window"},         {"base", "syntax"},          {"preferences", "syntax"},
        {"window", "syntax"},           {"late", "late window"},     {"syntax", demo_syntax},
    };
    for (key_case const& c : cases) EXPECT_EQ(text(*layer, c.key), c.winner) << c.key;
    // The lookups above also find values of lower layers; this one asks the returned layer itself.
    EXPECT_TRUE(layer->get_own("syntax"));
}

TEST_F(FileBufferSettingsTest, without_window_layers_and_syntax) {
    struct file_case {
        char const* path;
        char const* syntax;
        char const* own;
        char const* window;
    };
    file_case const cases[] = {
        {"/home/u/notes.demo", demo_syntax, "syntax", "syntax"},
        {"/home/u/notes.unknown", SyntaxCatalogue::plain_text_path, "plain text", "(none)"},
    };
    for (file_case const& c : cases) {
        SCOPED_TRACE(c.path);
        SP<settings> layer = file_buffer_settings(loader, *catalogue, c.path, nullptr, nullptr);
        EXPECT_EQ(text(*layer, "syntax"), c.syntax);
        EXPECT_EQ(text(*layer, "own"), c.own);
        EXPECT_EQ(text(*layer, "window"), c.window);
        // Follows from the `window` column: the demo settings claim both keys, the plain text
        // settings neither. One side has to be a std::string, since comparing two char pointers
        // would compare addresses.
        EXPECT_EQ(text(*layer, "preferences"), c.window == std::string("syntax") ? "syntax" : "preferences");
    }
}

}  // namespace
