// One team-written scheme in both file formats resolves every scope alike:
// the property list is made from the JSON by Python's plistlib.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/scheme_fixtures.h"

namespace {

// Builds one random scheme as JSON, turns it into a property list with this Python script, loads
// both through one loader and compares the styles that random scope paths get from each. The
// script writes the globals as a first entry without a scope, in camel case (line_highlight
// becomes lineHighlight), then one entry for each rule in the JSON's order. Rule keys missing from
// its names table are dropped, so a key added to team_scheme must be added there too. Both random
// streams have fixed seeds, so a failing path comes back on the next run.
char const* const json_to_plist = R"(
import json, plistlib, sys
scheme = json.load(sys.stdin)
def camel(key):
    first, *rest = key.split('_')
    return first + ''.join(word.capitalize() for word in rest)
entries = [{'settings': {camel(k): v for k, v in scheme['globals'].items()}}]
names = {'foreground': 'foreground', 'background': 'background',
         'selection_foreground': 'selectionForeground', 'font_style': 'fontStyle'}
for rule in scheme['rules']:
    entries.append({'scope': rule['scope'], 'settings': {names[k]: v for k, v in rule.items() if k in names}})
sys.stdout.buffer.write(plistlib.dumps({'name': 'Twin', 'settings': entries}))
)";

char const* const atoms[] = {"source", "keyword", "string", "comment", "entity", "name",     "function",
                             "control", "quoted", "double", "meta",    "block", "variable", "parameter",
                             "constant", "numeric", "c",      "python",  "other", "punctuation"};

// Joins 1 to most atoms with dots. most is a divisor, so it must be at least 1; dotted(rng, 1)
// gives a single atom but still draws twice from rng.
std::string dotted(std::mt19937& rng, int most) {
    std::string out = atoms[rng() % 20];
    for (int n = static_cast<int>(rng() % most); n > 0; --n) out += std::string(".") + atoms[rng() % 20];
    return out;
}

std::string colour(std::mt19937& rng) {
    char const* const names[] = {"red", "teal", "orchid", "#123", "#a0b0c0", "#ff000080", "#fafafa"};
    if (rng() % 3) {
        char buf[8];
        // The mask limits the number to six digits, so "#", the digits and the terminator exactly
        // fill the eight bytes.
        std::snprintf(buf, sizeof buf, "#%06x", static_cast<unsigned>(rng() & 0xffffff));
        return buf;
    }
    return names[rng() % 7];
}

std::string team_scheme() {
    std::mt19937 rng(5106);
    std::ostringstream json;
    json << R"({"globals": {"background": "#202124", "foreground": "#e8eaed", "line_highlight": "#303134"},
               "rules": [)";
    char const* const styles[] = {"bold", "italic", "", "bold italic", "underline", "glow squiggly_underline"};
    for (int i = 0; i < 120; ++i) {
        std::string scope = dotted(rng, 3);
        // These steps build up one selector text, such as "meta source.c, string - comment", so
        // their order decides where each operator lands.
        if (rng() % 4 == 0) scope = dotted(rng, 1) + " " + scope;
        if (rng() % 6 == 0) scope += ", " + dotted(rng, 2);
        if (rng() % 8 == 0) scope += " - " + dotted(rng, 1);
        json << (i ? "," : "") << "\n{\"scope\": \"" << scope << "\"";
        if (rng() % 3) json << ", \"foreground\": \"" << colour(rng) << "\"";
        if (rng() % 3 == 0) json << ", \"background\": \"" << colour(rng) << "\"";
        if (rng() % 5 == 0) json << ", \"selection_foreground\": \"" << colour(rng) << "\"";
        if (rng() % 3 == 0) json << ", \"font_style\": \"" << styles[rng() % 6] << "\"";
        json << "}";
    }
    json << "]}";
    return json.str();
}

TEST(scheme_formats, json_and_property_list_resolve_alike) {
    std::string const json = team_scheme();
    test_support::scheme_test_loader loader;
    loader.files["Packages/Twin/Twin.corvane-color-scheme"] = json;
    loader.files["Packages/Twin/Twin.tmTheme"] = test_support::run_python(json_to_plist, json);
    auto from_json = test_support::load_scheme(loader, "Packages/Twin/Twin.corvane-color-scheme");
    auto from_plist = test_support::load_scheme(loader, "Packages/Twin/Twin.tmTheme");
    ASSERT_FALSE(from_json->failure) << to_string(*from_json->failure);
    ASSERT_FALSE(from_plist->failure) << to_string(*from_plist->failure);
    // #303134 packs with red in the lowest byte, hence ff 34 31 30. The property list gets there
    // only if its camel-cased key is understood.
    EXPECT_EQ(test_support::packed_hex(from_json->styler->globals.line_highlight), "ff343130");
    EXPECT_EQ(test_support::packed_hex(from_plist->styler->globals.line_highlight), "ff343130");

    std::mt19937 rng(200);
    int differing_styles = 0;
    std::string first;
    for (int i = 0; i < 200; ++i) {
        std::string path = dotted(rng, 3);
        for (int n = static_cast<int>(rng() % 4); n > 0; --n) path += " " + dotted(rng, 3);
        std::string const a = test_support::describe(from_json->style(path));
        EXPECT_EQ(a, test_support::describe(from_plist->style(path))) << path;
        // A description starts with "fg", so first is empty only on the first pass. Later paths
        // are counted against it, because two loaders that gave every path the same default style
        // would also agree.
        if (first.empty()) first = a;
        if (a != first) ++differing_styles;
    }
    // The scopes reach many rules, not only the defaults.
    EXPECT_GT(differing_styles, 50);
}

}  // namespace
