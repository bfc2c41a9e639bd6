// Theme loading: copies, extends chains and cycles, the base layer, the
// conditions on platforms and settings, selectors as written, and every
// error with its place.

#include <gtest/gtest.h>

#include "tests/support/toolkit/core_ready.h"
#include "core/json_reader.h"
#include "tests/ui/theme/theme_files.h"
#include "ui/theme/base_theme.h"
#include "ui/theme/interned_names.h"

namespace {

// Loads small themes written inside the tests through theme_files, then checks the finished
// loaded_theme and the messages collected by errors(). Layers are listed from the base to the
// named theme and rules keep that order, so a test finds its own rules at the back of the list.
// Where two rules set the same property of a control, the later one decides, which the tests see
// by giving the theme to a probe_control. Messages carry line and column, so the exact spacing and
// line breaks of the theme texts matter.
std::vector<std::string> const& paths_of(loaded_theme const& t) { return t.paths(); }

// The chain is followed as A, B, A, and the repeated A ends it, although it still counts as a
// layer. Since the list starts at the deepest layer, A's rule appears both before and after B's.
TEST(LoadTheme, a_cycle_of_extends_is_read_once_more_then_ends_before_the_base_layer) {
    theme_files f;
    f.add("Packages/A/A.corvane-theme", R"j({"extends": "B.corvane-theme", "rules": [{"class": "a"}]})j");
    f.add("Packages/B/B.corvane-theme", R"j({"extends": "A.corvane-theme", "rules": [{"class": "b"}]})j");
    SP<loaded_theme> t = f.load("A.corvane-theme");
    EXPECT_TRUE(t->is_ready());
    // The failed chain must still report readiness, and must do so a single time.
    EXPECT_EQ(f.ready_calls, 1);
    // Layers from the base (parsed first) to the theme itself.
    std::vector<std::string> const expected = {"{memory}/Base.corvane-theme", "Packages/A/A.corvane-theme",
                                               "Packages/B/B.corvane-theme", "Packages/A/A.corvane-theme"};
    EXPECT_EQ(paths_of(*t), expected);
    EXPECT_EQ(f.errors(), std::vector<std::string>{"Error trying to parse_file: Dependency cycle on "
                                                   "'Packages/A/A.corvane-theme'"});
    ASSERT_GE(t->rules().size(), 3u);
    auto const& rules = t->rules();
    EXPECT_EQ(rules[rules.size() - 3].selector.class_name.to_string(), "a") << "the deepest layer's rules first";
    EXPECT_EQ(rules[rules.size() - 2].selector.class_name.to_string(), "b");
    EXPECT_EQ(rules.back().selector.class_name.to_string(), "a");
}

// The missing parent costs a message but not the theme: the base layer is still put in front and
// A's own rule still comes last.
TEST(LoadTheme, an_extends_name_with_nothing_to_read_ends_the_chain_and_the_theme_becomes_ready) {
    theme_files f;
    f.add("Packages/A/A.corvane-theme", R"j({"extends": "Gone.corvane-theme", "rules": [{"class": "a"}]})j");
    SP<loaded_theme> t = f.load("A.corvane-theme");
    EXPECT_TRUE(t->is_ready());
    EXPECT_EQ(f.ready_calls, 1);
    EXPECT_EQ(f.errors(), std::vector<std::string>{"Unable to find theme 'Gone.corvane-theme'"});
    EXPECT_EQ(paths_of(*t).front(), "{memory}/Base.corvane-theme");
    EXPECT_EQ(t->rules().back().selector.class_name.to_string(), "a");
}

// A missing theme asked for by name is silent, unlike a missing name in "extends", which gives a
// message.
TEST(LoadTheme, a_missing_theme_gives_the_base_rules_and_no_message) {
    theme_files f;
    SP<loaded_theme> t = f.load("Nowhere.corvane-theme");
    EXPECT_TRUE(t->is_ready());
    EXPECT_TRUE(f.errors().empty());
    value base;
    // Counts the rules in the base theme's own text, so the expectations below follow when rules
    // are added to it.
    ASSERT_TRUE(parse_value(base_theme_text(), &base, nullptr, nullptr, nullptr));
    ASSERT_EQ(base.kind(), vkARRAY);
    std::size_t const written = base.as_array().size();
    // Without the popup_shadows setting all three shadow rules drop out. With it on, the platform
    // condition still removes two. If the text held 50 rules, 47 would stay here and 48 in the
    // second load.
    EXPECT_EQ(t->rules().size(), written - 3) << "the base theme's rules but the three popup shadows";
    SP<settings> shadows = new settings;
    shadows->set("popup_shadows", value::make_bool(true));
    SP<loaded_theme> with_shadows = f.load("Nowhere.corvane-theme", shadows);
    EXPECT_EQ(with_shadows->rules().size(), written - 2) << "the Linux shadow alone";
}

// A names V, so V can only be read after A. That "var(n)" in A still becomes 7 shows that
// variables are put in once the whole chain has been read, not file by file.
TEST(LoadTheme, an_object_with_only_variables_is_an_error_but_its_variables_apply) {
    theme_files f;
    f.add("Packages/A/A.corvane-theme", R"j({"extends": "V.corvane-theme", "rules": [{"class": "probe_control", "count": "var(n)"}]})j");
    // The place 1:1 in the message is the opening brace of the whole object, not the "variables"
    // member on its second line.
    f.add("Packages/V/V.corvane-theme", "{\n  \"variables\": {\"n\": 7}\n}");
    SP<loaded_theme> t = f.load("A.corvane-theme");
    EXPECT_EQ(f.errors(), std::vector<std::string>{
                              "must be an array or an object with a \"rules\" key in Packages/V/V.corvane-theme:1:1"});
    ASSERT_FALSE(t->rules().empty());
    ASSERT_EQ(t->rules().back().properties.size(), 1u);
    EXPECT_EQ(t->rules().back().properties[0].v, value::make_int(7));
}

// Both files bear the same name in different packages, and both stay as layers; the second does
// not replace the first.
TEST(LoadTheme, two_copies_are_read_in_order_and_the_second_copy_wins) {
    theme_files f;
    f.add("Packages/One/T.corvane-theme", R"j({"variables": {"n": 1}, "rules": [{"class": "probe_control", "count": 1, "label": "var(n)"}]})j");
    f.add("Packages/User/T.corvane-theme", R"j({"variables": {"n": 2}, "rules": [{"class": "probe_control", "count": 2}]})j");
    SP<loaded_theme> t = f.load("T.corvane-theme");
    SP<probe_control> probe = new probe_control;
    probe->set_theme(t.get());
    EXPECT_EQ(probe->count(), 2) << "the later copy's rule comes later";
    auto const& rules = t->rules();
    ASSERT_GE(rules.size(), 2u);
    // The second rule from the end is the first copy's, and its properties keep their written
    // order: count, then label. The label was written beside n = 1 yet holds 2, so the variables
    // of both copies are merged before any rule uses them. The value is still an integer here, as
    // the variable gave it.
    EXPECT_EQ(rules[rules.size() - 2].properties[1].v, value::make_int(2)) << "a variable of both copies takes the second's";
}

TEST(LoadTheme, platforms_and_settings_decide_which_rules_stay) {
    theme_files f;
    // "r_string" has a platform list of the wrong kind: it is reported, but the condition is
    // dropped and the rule stays. In the object form of "settings" each member must hold, an unset
    // flag counts as false, and a list accepts any one of its strings.
    f.add("Packages/A/A.corvane-theme", R"j([
        {"class": "r_osx", "platforms": ["osx"]},
        {"class": "r_linux", "platforms": ["osx", "linux"]},
        {"class": "r_string", "platforms": "linux"},
        {"class": "r_not_missing", "settings": ["!missing_setting"]},
        {"class": "r_missing", "settings": ["missing_setting"]},
        {"class": "r_on", "settings": ["on"]},
        {"class": "r_mode", "settings": {"mode": "dark", "flag": false}},
        {"class": "r_mode_list", "settings": {"mode": ["light", "dark"]}},
        {"class": "r_mode_wrong", "settings": {"mode": "light"}},
    ])j");
    SP<settings> s = new settings;
    s->set("on", value::make_bool(true));
    s->set("mode", value("dark"));
    SP<loaded_theme> t = f.load("A.corvane-theme", s);
    std::vector<std::string> kept;
    for (theme_rule const& r : t->rules()) {
        std::string const name = r.selector.class_name.to_string();
        // The prefix picks out this test's rules, because the base theme's rules are in the same
        // list.
        if (name.rfind("r_", 0) == 0) kept.push_back(name);
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"r_linux", "r_string", "r_not_missing", "r_on", "r_mode", "r_mode_list"}));
    EXPECT_EQ(f.errors(), std::vector<std::string>{"\"platforms\" must be an array in Packages/A/A.corvane-theme:4:44"});

    // A reload is due only if a setting the conditions looked at would now read differently, so
    // the settings used for the load give no cause for one.
    EXPECT_FALSE(t->needs_reload(s.get()));
    SP<settings> changed = new settings;
    changed->set("on", value::make_bool(true));
    changed->set("mode", value("dark"));
    changed->set("missing_setting", value::make_bool(false));
    EXPECT_FALSE(t->needs_reload(changed.get())) << "false reads as missing";
    changed->set("mode", value("light"));
    EXPECT_TRUE(t->needs_reload(changed.get())) << "a recorded string setting now reads otherwise";
    // Puts the mode back, so that the flag is the only difference left for the next check.
    changed->set("mode", value("dark"));
    changed->set("flag", value::make_bool(true));
    EXPECT_TRUE(t->needs_reload(changed.get())) << "a recorded boolean setting now reads otherwise";
}

TEST(LoadTheme, class_names_are_trimmed_and_attributes_can_be_negated) {
    theme_files f;
    // Outer spaces go, inner runs shrink to one space, and only the first three names are kept.
    // The fourth is dropped without a message.
    f.add("Packages/A/A.corvane-theme", R"j([
        {"class": "  one   two  three four  ", "attributes": ["hover", "!selected"]},
    ])j");
    SP<loaded_theme> t = f.load("A.corvane-theme");
    theme_rule const& r = t->rules().back();
    EXPECT_EQ(r.selector.class_name.to_string(), "one two three");
    // A negated attribute sets its bit in the mask but not in the value: the rule looks at
    // "selected" and wants it off. Hover has its bit in both.
    EXPECT_EQ(r.selector.attribute_mask, attr_hover | attr_selected);
    EXPECT_EQ(r.selector.attribute_value, attr_hover);
    EXPECT_TRUE(f.errors().empty());
}

TEST(LoadTheme, each_message_names_its_file_line_and_column) {
    theme_files f;
    // One rule a line; columns count from 1 at the value concerned.
    f.add("Packages/A/A.corvane-theme", R"j([
7,
{"attributes": ["hover"]},
{"class": "c", "attributes": "hover"},
{"class": "c", "attributes": [3, "!", "nope"]},
{"class": "c", "settings": [1, 2]},
{"class": "c", "settings": {"a": 1, "b": 2}},
{"class": "c", "settings": 5},
{"class": "c", "platforms": [1, 2, "linux"]},
{"class": "c", "parents": {}},
{"class": "c", "parents": [3]},
{"class": "c", "opacity": {"keyframes": []}},
{"class": "c", "opacity": {"keyframes": [1], "frame_time": 0}},
{"class": "c", "opacity": {"target": 1}},
{"class": "c", "label": "var(undefined)"},
{"class": "c", "label": "var(x)"},
])j");
    // The variable refers to itself, but the fault is reported where A uses it, at 16:25, and not
    // at this definition.
    f.add("Packages/A/Top.corvane-theme", R"j({"variables": {"x": "var(x)"}, "extends": "A.corvane-theme", "rules": []})j");
    f.load("Top.corvane-theme");
    std::string const a = " in Packages/A/A.corvane-theme:";
    std::vector<std::string> const got = f.errors();
    // The whole list is compared, so order and number count too. Each bad attribute gives its own
    // message, while a "settings" or "platforms" value with two bad entries gives one, placed at
    // the first.
    std::vector<std::string> const want = {
        "rules must be an object" + a + "2:1",
        "\"class\" is required" + a + "3:1",
        "\"attributes\" must be a vector" + a + "4:30",
        "attribute values must be strings" + a + "5:31",
        "unknown attribute value" + a + "5:34",
        "unknown attribute value" + a + "5:39",
        "\"settings\" must be an array of strings" + a + "6:29",
        "\"settings\" object values must be a bool, a string or an array of strings" + a + "7:34",
        "\"settings\" must be an array of strings, or an object" + a + "8:28",
        "\"platforms\" must be an array of strings" + a + "9:30",
        "\"parents\" must be an array" + a + "10:27",
        "selector must be an object" + a + "11:28",
        "\"keyframes\" are required" + a + "12:41",
        "\"frame_time\" must be greater than 0" + a + "13:60",
        "animated properties must have both \"target\" and \"speed\" specified" + a + "14:27",
        "the variable \"undefined\" is not defined" + a + "15:25",
        "the variable \"x\" refers to itself" + a + "16:25",
    };
    EXPECT_EQ(got, want);
}

TEST(LoadTheme, a_text_that_does_not_parse_reports_the_parser_and_the_top_level_errors) {
    theme_files f;
    f.add("Packages/B/B.corvane-theme", "[\n  {\"class\": \"c\"\n]");
    f.load("B.corvane-theme");
    std::vector<std::string> const got = f.errors();
    ASSERT_EQ(got.size(), 2u);
    // Only the start of the parser's message and its place are compared, which leaves the parser
    // free to word the rest.
    EXPECT_EQ(got[0].rfind("Error trying to parse file: ", 0), 0u) << got[0];
    EXPECT_NE(got[0].find("Packages/B/B.corvane-theme:3:"), std::string::npos) << got[0];
    // With no parsed value there is no position to give, so this message ends at the file name.
    EXPECT_EQ(got[1], "must be an array or an object with a \"rules\" key in Packages/B/B.corvane-theme");
}

TEST(LoadTheme, a_variables_member_that_is_not_an_object_is_reported) {
    theme_files f;
    // Even an empty array is refused. The "rules" member is present so that the message about
    // "variables" is the only one.
    f.add("Packages/A/Bad.corvane-theme", R"j({"variables": [], "rules": []})j");
    f.load("Bad.corvane-theme");
    EXPECT_EQ(f.errors(), std::vector<std::string>{"\"variables\" must be an object in Packages/A/Bad.corvane-theme:1:15"});
}

TEST(LoadTheme, the_last_copy_with_extends_names_the_next_file) {
    theme_files f;
    f.add("Packages/One/T.corvane-theme", R"j({"extends": "X.corvane-theme", "rules": []})j");
    f.add("Packages/Two/T.corvane-theme", R"j({"extends": "Y.corvane-theme", "rules": []})j");
    f.add("Packages/X/X.corvane-theme", R"j([])j");
    f.add("Packages/Y/Y.corvane-theme", R"j([])j");
    SP<loaded_theme> t = f.load("T.corvane-theme");
    // X is missing from the list: the first copy's "extends" is overruled and its file is not
    // read. Both copies of T remain as layers above Y.
    std::vector<std::string> const expected = {"{memory}/Base.corvane-theme", "Packages/Y/Y.corvane-theme",
                                               "Packages/One/T.corvane-theme", "Packages/Two/T.corvane-theme"};
    EXPECT_EQ(paths_of(*t), expected);
}

TEST(LoadTheme, an_override_array_comes_after_everything) {
    theme_files f;
    f.add("Packages/A/A.corvane-theme", R"j([{"class": "probe_control", "count": 1}])j");
    SP<loaded_theme> t = f.load("A.corvane-theme", new settings, R"j([{"class": "probe_control", "count": 5}])j");
    SP<probe_control> probe = new probe_control;
    probe->set_theme(t.get());
    EXPECT_EQ(probe->count(), 5);
    // The override text has no file, so it is listed under a {memory} name like the base layer.
    EXPECT_EQ(paths_of(*t).back(), "{memory}/Override.corvane-theme");
}

TEST(LoadTheme, rules_past_the_index_limit_are_reported_once_and_not_matched) {
    theme_files f;
    std::string text = "[";
    // The fillers alone reach the limit, so the probe's rule after them lies past it however many
    // rules the base layer adds in front.
    for (std::size_t i = 0; i < loaded_theme::max_rules; ++i) text += R"j({"class": "filler"},)j";
    text += R"j({"class": "probe_control", "count": 9}])j";
    f.add("Packages/A/A.corvane-theme", text);
    SP<loaded_theme> t = f.load("A.corvane-theme");
    // More than one rule is over the limit once the base layer's are counted, yet there is a
    // single message, and it names no file or place.
    EXPECT_EQ(f.errors(), std::vector<std::string>{"too many rules"});
    SP<probe_control> probe = new probe_control;
    probe->set_theme(t.get());
    EXPECT_EQ(probe->count(), 0) << "the rule past the limit would have wrapped to another position";
}

}  // namespace
