// SymbolSettings over preferences written here: which values of the three
// switches show and which hide, which transformation a scope gets, how
// transformations run and fail, and the syntax a scope belongs to.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/utf_conversions.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/symbol_settings.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/syntax/meta_info_test_loader.h"

namespace {

std::string preferences(std::string const& scope, std::string const& settings) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "<key>scope</key><string>" +
           scope + "</string>\n<key>settings</key>\n<dict>\n" + settings + "</dict>\n</dict>\n</plist>\n";
}

struct settings_rig {
    // Files are found, and so loaded, in the order of their paths.
    void add(std::string const& name, std::string const& scope, std::string const& settings) {
        loader.files["Packages/Test/" + name + ".tmPreferences"] = {preferences(scope, settings), 1};
    }
    SymbolSettings& make(std::map<std::string, std::string> const& syntax_names = {}) {
        store = std::make_unique<MetaInfoStore>(&loader);
        settings = std::make_unique<SymbolSettings>(*store, syntax_names);
        return *settings;
    }
    ScopeName const* scope(char const* text) { return scopes.intern(text); }
    std::string transformed(symbol_list list, char const* scope_text, char const* text) {
        return convert_utf32_to_utf8(
            settings->transform(list, scope(scope_text), convert_utf8_to_utf32(substring(text))));
    }

    test_support::meta_info_test_loader loader;
    std::unique_ptr<MetaInfoStore> store;
    std::unique_ptr<SymbolSettings> settings;
    ScopeNameTable scopes;
};

TEST(symbol_settings, switch_values_show_or_hide) {
    struct case_ {
        char const* value;
        bool shows;
    };
    case_ const cases[] = {
        {"<string>1</string>", true},   {"<integer>1</integer>", true}, {"<true/>", true},
        {"<false/>", false},            {"<string>0</string>", false},  {"<integer>0</integer>", false},
        {"<integer>2</integer>", false}, {"<string>true</string>", false}, {"<string> 1</string>", false},
        {"<string></string>", false},   {"<array><string>1</string></array>", false},
        {"<dict/>", false},
    };
    char const* const keys[3] = {"showInSymbolList", "showInIndexedSymbolList", "showInIndexedReferenceList"};
    symbol_list const lists[3] = {symbol_list::symbols, symbol_list::definitions, symbol_list::references};
    for (case_ const& c : cases) {
        for (int k = 0; k < 3; ++k) {
            settings_rig rig;
            rig.add("Switch", "source.x entity.name", std::string("<key>") + keys[k] + "</key>" + c.value);
            SymbolSettings& settings = rig.make();
            ScopeName const* named = rig.scope("source.x entity.name.function");
            for (int other = 0; other < 3; ++other) {
                bool const own = other == k;
                EXPECT_EQ(settings.shown(lists[other]).matches(named), own && c.shows) << keys[k] << c.value;
                EXPECT_EQ(settings.hidden(lists[other]).matches(named), own && !c.shows) << keys[k] << c.value;
            }
        }
    }
}

TEST(symbol_settings, the_best_matching_file_transforms_the_earliest_among_equals) {
    settings_rig rig;
    // a and b score alike for every scope; c is more specific.
    rig.add("a", "source.x", "<key>symbolTransformation</key><string>s/$/-a/</string>");
    rig.add("b", "source.x", "<key>symbolTransformation</key><string>s/$/-b/</string>");
    rig.add("c", "source.x entity.name.type",
            "<key>symbolTransformation</key><string>s/$/-c/</string>"
            "<key>symbolIndexTransformation</key><string>s/^/index-/</string>");
    // A transformation that is no string is not one: it shadows nothing.
    rig.add("d", "source.x entity.name.type.enum", "<key>symbolTransformation</key><integer>3</integer>");
    rig.make();
    struct case_ {
        symbol_list list;
        char const* scope;
        char const* expected;
    };
    case_ const cases[] = {
        {symbol_list::symbols, "source.x entity.name.function", "name-a"},
        {symbol_list::symbols, "source.x entity.name.type", "name-c"},
        {symbol_list::symbols, "source.x entity.name.type.enum", "name-c"},
        {symbol_list::definitions, "source.x entity.name.type", "index-name"},
        {symbol_list::references, "source.x entity.name.type", "index-name"},
        // No index transformation matches: the text stays.
        {symbol_list::definitions, "source.x entity.name.function", "name"},
        {symbol_list::symbols, "source.y entity.name.type", "name"},
    };
    for (case_ const& c : cases) EXPECT_EQ(rig.transformed(c.list, c.scope, "name"), c.expected) << c.scope;
}

TEST(symbol_settings, transforms_run_in_order_over_the_whole_text) {
    struct case_ {
        char const* transformation;
        char const* text;
        char const* expected;
    };
    case_ const cases[] = {
        {"s/a/b/;s/b/c/", "a", "c"},
        {"s/o/0/g", "foo boo", "f00 b00"},
        {"s/o/0/", "foo boo", "f0o boo"},
        {"# leading comment\n/^\\s+//\n/\\s*\\($//", "  area (", "area"},
        {"s/(\\w+)_(\\w+)/$2 $1/", "first_second", "second first"},
        {"s/.*//", "gone", ""},
        // Only the first transform is whole: the open one is dropped.
        {"s/x/y/;s/y", "x", "y"},
    };
    for (case_ const& c : cases) {
        settings_rig rig;
        rig.add("t", "source.x", std::string("<key>symbolTransformation</key><string>") + c.transformation +
                                     "</string>");
        rig.make();
        EXPECT_EQ(rig.transformed(symbol_list::symbols, "source.x", c.text), c.expected) << c.transformation;
    }
}

TEST(symbol_settings, a_faulty_transformation_is_logged_once_and_leaves_the_text) {
    settings_rig rig;
    rig.add("t", "source.x", "<key>symbolTransformation</key><string>s/(open//;</string>");
    rig.add("u", "source.y", "<key>symbolTransformation</key><string>s/a/b/;s/c</string>");
    rig.make();
    test_support::log_lines log;
    EXPECT_EQ(rig.transformed(symbol_list::symbols, "source.x a", "kept"), "kept");
    EXPECT_EQ(rig.transformed(symbol_list::symbols, "source.x b", "kept too"), "kept too");
    EXPECT_EQ(log.containing("regex error: ").size(), 1u);
    EXPECT_EQ(rig.transformed(symbol_list::symbols, "source.y", "abc"), "bbc");
    EXPECT_EQ(log.containing("Malformed regex transform: ").size(), 1u);
}

TEST(symbol_settings, a_replacement_that_fails_is_logged_and_leaves_the_text) {
    settings_rig rig;
    // Nested repeats over a long run that does not end the match: the
    // library gives up on the complexity and the transform fails.
    rig.add("t", "source.x", "<key>symbolTransformation</key><string>s/(a*)*b/x/;s/^/ok /</string>");
    rig.make();
    test_support::log_lines log;
    std::string const text(300, 'a');
    EXPECT_EQ(rig.transformed(symbol_list::symbols, "source.x", text.c_str()), "ok " + text);
    EXPECT_EQ(log.containing("regex error: ").size(), 1u);
}

TEST(symbol_settings, a_scope_belongs_to_the_best_matching_syntax) {
    settings_rig rig;
    SymbolSettings& settings = rig.make({{"source.x", "X"}, {"source.y", "Y"}, {"text.z", "Z"}});
    struct case_ {
        char const* scope;
        char const* syntax;
    };
    case_ const cases[] = {
        {"source.x entity.name", "X"},
        {"source.x source.y entity.name", "Y"},
        {"text.z source.x", "X"},
        {"text.other entity.name", ""},
    };
    for (case_ const& c : cases) EXPECT_EQ(settings.syntax_name(rig.scope(c.scope)), c.syntax) << c.scope;
}

}  // namespace
