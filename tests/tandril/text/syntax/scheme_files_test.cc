// Scheme files: layering across packages, the twin formats, aliases, and
// the error of every refused file with its position.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/log_lines.h"
#include "tests/support/on_project_thread.h"
#include "tests/tandril/text/syntax/scheme_fixtures.h"

namespace {

using test_support::describe;
using test_support::packed_hex;

// Loads colour schemes from files held in memory and checks the resulting globals, the style of
// single scopes, the log lines or the text of the refusal. The helper wraps a list of dict entries
// in a complete property list, with the entries placed in its "settings" array; JSON schemes are
// written out in the tests. A test fills a loader, calls load_scheme() with a path, and looks at
// failure before it touches the styler or asks for a style.
std::string plist(std::string const& entries) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>name</key><string>P</string><key>settings</key><array>)" +
           entries + "</array></dict></plist>";
}

TEST(scheme_files, a_property_list_under_user_globals) {
    test_support::scheme_test_loader loader;
    // The entry without a scope supplies the globals, and the one that has only a name is passed
    // over without refusing the file. The empty fontStyle at the end is a value of its own: it
    // takes away the bold that keyword.reset would otherwise get from keyword, while the red
    // foreground still comes through.
    loader.files["Packages/P/P.tmTheme"] = plist(R"(
        <dict><key>settings</key><dict><key>background</key><string>#101010</string>
            <key>selectionBorder</key><string>#00ff00</string><key>foreground</key><string>#eeeeee</string></dict></dict>
        <dict><key>name</key><string>no settings</string></dict>
        <dict><key>scope</key><string>keyword</string><key>settings</key><dict>
            <key>foreground</key><string>#ff0000</string><key>fontStyle</key><string>bold</string></dict></dict>
        <dict><key>scope</key><string>keyword.reset</string><key>settings</key><dict>
            <key>fontStyle</key><string></string></dict></dict>)");
    loader.files["Packages/User/P.corvane-color-scheme"] = R"({"globals": {"background": "#ffffff"}})";
    auto scheme = test_support::load_scheme(loader, "Packages/P/P.tmTheme");
    ASSERT_FALSE(scheme->failure) << to_string(*scheme->failure);
    SchemeGlobals const& g = scheme->styler->globals;
    // The user's layer sets only the background, so the other two globals keep the property list's
    // values. Packed colours read alpha, blue, green, red: #ff0000 shows as ff0000ff, and #00ff00
    // as ff00ff00.
    EXPECT_EQ(packed_hex(g.background), "ffffffff");
    EXPECT_EQ(packed_hex(g.foreground), "ffeeeeee");
    EXPECT_EQ(packed_hex(g.selection_border), "ff00ff00");
    EXPECT_EQ(describe(scheme->style("keyword")), "fg ff0000ff bg - b");
    EXPECT_EQ(describe(scheme->style("keyword.reset")), "fg ff0000ff bg -");
}

TEST(scheme_files, a_missing_property_list_with_a_json_twin) {
    test_support::scheme_test_loader loader;
    // Only the JSON file exists; the load below asks for the .tmTheme path and must still succeed.
    loader.files["Packages/Q/Q.corvane-color-scheme"] = R"({"rules": [{"scope": "k", "foreground": "#0000ff"}]})";
    auto scheme = test_support::load_scheme(loader, "Packages/Q/Q.tmTheme");
    ASSERT_FALSE(scheme->failure);
    EXPECT_EQ(describe(scheme->style("k")), "fg ffff0000 bg -");
}

TEST(scheme_files, layers_defaults_and_variables) {
    test_support::scheme_test_loader loader;
    // The json delimiter is needed because var(--base)" contains the two characters that would end
    // a plain raw string. The line breaks and indentation belong to the data: the log positions
    // checked below count them.
    loader.files["Packages/A/S.corvane-color-scheme"] = R"json({
        "variables": {"--base": "#102030", "--x": "red blue"},
        "globals": {"foreground": "var(--base)", "caret": "var(--x)"},
        "rules": [{"scope": "a", "foreground": "var(--base)"}]})json";
    loader.files["Packages/B/S.corvane-color-scheme"] = R"json({
        "defaults": {"foreground": "#ffffff"},
        "variables": {"--base": "#405060"},
        "rules": [{"scope": "b", "foreground": "var(--base)"}]})json";
    loader.files["Packages/User/S.corvane-color-scheme"] = R"json({
        "globals": {"background": "#000000"}, "defaults": {"background": "#ffffff"}})json";
    test_support::log_lines log;
    auto scheme = test_support::load_scheme(loader, "Packages/A/S.corvane-color-scheme");
    ASSERT_FALSE(scheme->failure);
    SchemeGlobals const& g = scheme->styler->globals;
    // "defaults" stood in for B's missing globals; the user's "defaults" was ignored.
    EXPECT_EQ(packed_hex(g.foreground), "ffffffff");
    // The user's file has both keys, and "globals" wins over "defaults".
    EXPECT_EQ(packed_hex(g.background), "ff000000");
    // Variables are read after every layer, so both rules see B's value.
    EXPECT_EQ(describe(scheme->style("a")), "fg ff605040 bg -");
    EXPECT_EQ(describe(scheme->style("b")), "fg ff605040 bg -");
    // Positions point at the opening quote of the value, not at its key: 2:51 is where "red blue"
    // starts and 3:59 where "var(--x)" does. The bad variable and the global that uses it are
    // logged once each, and the load still succeeds.
    EXPECT_EQ(log.containing("Unable to parse variable --x at Packages/A/S.corvane-color-scheme:2:51").size(), 1u);
    EXPECT_EQ(log.containing("Unable to parse color value var(--x) at Packages/A/S.corvane-color-scheme:3:59").size(), 1u);
}

// A scheme whose variable and rule colour nest functions thousands deep
// loads on a thread of the editor's own: both are logged as unreadable and
// the rest of the scheme stands.
TEST(scheme_files_threads, colours_nested_too_deep_are_logged_not_followed) {
    // The brackets balance, and the text has no quotes or backslashes, so it can be spliced into
    // the JSON strings below as it is.
    std::string deep;
    for (int i = 0; i < 7000; ++i) deep += "color(";
    deep += "red";
    for (int i = 0; i < 7000; ++i) deep += ")";
    test_support::scheme_test_loader loader;
    loader.files["Packages/D/D.corvane-color-scheme"] = R"json({"variables": {"--deep": ")json" + deep +
                                                        R"json("}, "rules": [{"scope": "a", "foreground": ")json" +
                                                        deep + R"json("}, {"scope": "b", "foreground": "#ff0000"}]})json";
    test_support::log_lines log;
    // Declared outside the lambda so that the scheme is still there for the checks after the
    // thread's work is done.
    std::unique_ptr<test_support::loaded_scheme> scheme;
    ASSERT_TRUE(test_support::run_on_project_thread(
        [&] { scheme = test_support::load_scheme(loader, "Packages/D/D.corvane-color-scheme"); }));
    ASSERT_FALSE(scheme->failure);
    EXPECT_EQ(describe(scheme->style("b")), "fg ff0000ff bg -");
    // The rule's colour was dropped, so scope a looks just like a scope that no rule names.
    EXPECT_EQ(describe(scheme->style("a")), describe(scheme->style("nothing")));
    EXPECT_EQ(log.containing("Unable to parse variable --deep at Packages/D/D.corvane-color-scheme").size(), 1u);
    EXPECT_EQ(log.containing("Unable to parse color value color(color(").size(), 1u);
}

TEST(scheme_files, scope_aliases) {
    // rules holds the bare objects of the "rules" array, separated by commas; the loop adds the
    // brackets around them. scope may be a stack of scopes separated by spaces, as in the last
    // case.
    struct alias_case {
        char const* rules;
        char const* scope;
        char const* expected;
    };
    // A foreground of ff000000 means that no rule gave one. So the storage.type.function rule
    // reaches keyword.declaration.function but not the wider keyword.declaration, and in the third
    // case the scope's own rule keeps its background without picking up the red.
    alias_case const cases[] = {
        {R"({"scope": "storage.type", "foreground": "#ff0000"})", "keyword.declaration", "fg ff0000ff bg -"},
        {R"({"scope": "storage.type", "foreground": "#ff0000"}, {"scope": "keyword.declaration", "foreground": "#00ff00"})",
         "keyword.declaration", "fg ff00ff00 bg -"},
        // A defining rule before the copy stops it too.
        {R"({"scope": "keyword.declaration", "background": "#0000ff"}, {"scope": "storage.type", "foreground": "#ff0000"})",
         "keyword.declaration", "fg ff000000 bg ffff0000"},
        // A later rule of the old scope replaces the copy.
        {R"({"scope": "storage.type", "foreground": "#ff0000"}, {"scope": "storage.type", "foreground": "#00ffff"})",
         "keyword.declaration.x", "fg ffffff00 bg -"},
        {R"({"scope": "storage.type.function", "foreground": "#ff0000"})", "keyword.declaration.function", "fg ff0000ff bg -"},
        {R"({"scope": "storage.type.function", "foreground": "#ff0000"})", "keyword.declaration", "fg ff000000 bg -"},
        {R"({"scope": "entity.name.tag.yaml", "foreground": "#ff0000"})", "meta.mapping.key.yaml string.unquoted",
         "fg ff0000ff bg -"},
    };
    for (auto const& c : cases) {
        test_support::scheme_test_loader loader;
        loader.files["Packages/A/A.corvane-color-scheme"] = std::string(R"({"rules": [)") + c.rules + "]}";
        auto scheme = test_support::load_scheme(loader, "Packages/A/A.corvane-color-scheme");
        ASSERT_FALSE(scheme->failure);
        EXPECT_EQ(describe(scheme->style(c.scope)), c.expected) << c.rules;
    }
}

TEST(scheme_files, refusals_and_their_texts) {
    // A null text means that no file is put at path. expected is only the start of the message, so
    // a case can leave out the position or the parser's own words that follow.
    struct refusal_case {
        char const* path;
        char const* text;
        char const* expected;
    };
    // "defaults" is reported as globals because it stands in for them. With both a bad rule and
    // bad globals, the globals are reported though they come later in the text, at column 27. A
    // property list with no "settings" gets a different message from one whose "settings" has the
    // wrong type.
    refusal_case const cases[] = {
        {"Packages/A/E.corvane-color-scheme", "[]", "top level value must be a map at line 1 column 1"},
        {"Packages/A/E.corvane-color-scheme", R"({"globals": []})", "globals must be a map at line 1 column 13"},
        {"Packages/A/E.corvane-color-scheme", R"({"defaults": 1})", "globals must be a map at line 1 column 14"},
        {"Packages/A/E.corvane-color-scheme", R"({"globals": {"a": 1}})", "globals values must be strings"},
        {"Packages/A/E.corvane-color-scheme", "{\n \"variables\": \"x\"}", "variables must be a map at line 2 column 15"},
        {"Packages/A/E.corvane-color-scheme", R"({"variables": {"a": []}})", "variable values must be strings"},
        {"Packages/A/E.corvane-color-scheme", R"({"rules": {}})", "rules must be a vector at line 1 column 11"},
        {"Packages/A/E.corvane-color-scheme", R"({"rules": [1]})", "rules must be maps"},
        {"Packages/A/E.corvane-color-scheme", R"({"rules": [1], "globals": 2})", "globals must be a map at line 1 column 27"},
        {"Packages/A/E.corvane-color-scheme", "{\"rules\": [", "Error trying to parse corvane-color-scheme: "},
        {"Packages/A/E.hidden-color-scheme", "[]", "top level value must be a map at line 1 column 1"},
        {"Packages/A/None.corvane-color-scheme", nullptr, "Unable to find Packages/A/None.corvane-color-scheme"},
        {"Packages/A/E.tmTheme", "<plist version=\"1.0\"><dict><key>name</key><string>x</string></dict></plist>",
         "Malformed color scheme"},
        {"Packages/A/E.tmTheme", "<plist version=\"1.0\"><array/></plist>",
         "Unabled to open color scheme Packages/A/E.tmTheme: malformed plist"},
        {"Packages/A/E.tmTheme", "<plist version=\"1.0\"><dict><key>settings</key><dict/></dict></plist>",
         "Unabled to open color scheme Packages/A/E.tmTheme: malformed plist"},
        {"Packages/A/E.tmTheme",
         "<plist version=\"1.0\"><dict><key>settings</key><array><dict><key>settings</key><dict>"
         "<key>background</key><integer>1</integer></dict></dict></array></dict></plist>",
         "Unabled to open color scheme Packages/A/E.tmTheme: malformed plist"},
        {"Packages/A/E.tmTheme",
         "<plist version=\"1.0\"><dict><key>settings</key><array><dict><key>scope</key><array/>"
         "<key>settings</key><dict/></dict></array></dict></plist>",
         "Unabled to open color scheme Packages/A/E.tmTheme: malformed plist"},
    };
    for (auto const& c : cases) {
        test_support::scheme_test_loader loader;
        if (c.text) loader.files[c.path] = c.text;
        auto scheme = test_support::load_scheme(loader, c.path);
        // Stops the whole test if a file is accepted, since the next line dereferences failure.
        // The null check keeps a null pointer out of the stream.
        ASSERT_TRUE(scheme->failure) << c.path << " " << (c.text ? c.text : "");
        std::string const text = to_string(*scheme->failure);
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // for a prefix and npos otherwise.
        EXPECT_EQ(text.rfind(c.expected, 0), 0u) << text;
    }
}

}  // namespace
