// Rule matching against a Python model written from the matching rules:
// random rule sets of one to three classes, attribute masks and parent
// chains over random control trees; for every control the item of each
// property and the order of the record's entries must agree.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "tests/support/oracle.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/ui/theme/theme_files.h"
#include "ui/theme/interned_names.h"

namespace {

// Checks rule matching by running the same random cases through the loaded theme and through a
// Python model. make_case writes each case twice in parallel, as theme text and as one JSON line
// for the model, so a change to one text needs the same change in the other. The test collects the
// model's lines, runs Python once over them, then compares its output line by line with what
// matched_by_theme prints. An attribute's index in the table below is its bit number in the
// model's masks and in the controls' bits.
char const* const attribute_names[] = {"hover", "pressed", "clicked", "selected"};
char const* const property_names[] = {"count", "opacity", "texture"};

// A control's index in controls is also its index in bits. The parent is such an index too, or -1
// for the root.
struct random_case {
    std::string theme;  // the theme file
    std::string model;  // the model's input line
    std::vector<std::pair<int, std::string>> controls;  // parent, classes
    std::vector<uint64_t> bits;
};

// Writes {"c1", "c2"} as ["c1", "c2"] and an empty list as []. Nothing is escaped, so names must
// hold no quotes or backslashes.
std::string quoted_list(std::vector<std::string> const& names) {
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", \"" : "\"") + names[i] + "\"";
    return out + "]";
}

// Classes, and "attributes" with their model's mask and value.
void random_selector(std::mt19937& rng, int min_classes, std::string* theme, std::string* model) {
    std::vector<std::string> classes;
    // With min_classes 1 this gives 1 to 3 classes, with 0 it gives 0 to 3.
    int const n = min_classes + static_cast<int>(rng() % (4 - min_classes));
    // Drawn from five names with repeats allowed, so a selector such as "c2 c2" can occur.
    for (int i = 0; i < n; ++i) classes.push_back("c" + std::to_string(rng() % 5));
    std::string joined;
    for (std::string const& c : classes) joined += (joined.empty() ? "" : " ") + c;
    std::vector<std::string> attributes;
    unsigned mask = 0, value = 0;
    for (unsigned bit = 0; bit < 4; ++bit) {
        // Two times in three the attribute is left out of the mask and may have either state.
        if (rng() % 3) continue;
        bool const set = rng() % 2;
        mask |= 1u << bit;
        // Requiring hover and refusing clicked gives mask 1 + 4 = 5, value 1 and the list
        // ["hover", "!clicked"].
        if (set) value |= 1u << bit;
        attributes.push_back(std::string(set ? "" : "!") + attribute_names[bit]);
    }
    *theme = (n ? "\"class\": \"" + joined + "\", " : std::string()) + "\"attributes\": " + quoted_list(attributes);
    *model = "\"classes\": " + quoted_list(classes) + ", \"mask\": " + std::to_string(mask) +
             ", \"value\": " + std::to_string(value);
}

// Every choice comes from the one generator in sequence, so an added or removed draw changes all
// the cases after it.
random_case make_case(std::mt19937& rng) {
    random_case c;
    std::string theme = "[", rules = "[";
    int const rule_count = 1 + static_cast<int>(rng() % 30);
    for (int r = 0; r < rule_count; ++r) {
        std::string selector_theme, selector_model;
        // A rule has at least one class, while its parents below may have none and match by
        // attributes alone.
        random_selector(rng, 1, &selector_theme, &selector_model);
        std::string parents_theme = "[", parents_model = "[";
        int const parents = static_cast<int>(rng() % 3);
        for (int p = 0; p < parents; ++p) {
            std::string pt, pm;
            random_selector(rng, 0, &pt, &pm);
            parents_theme += (p ? ", {" : "{") + pt + "}";
            parents_model += (p ? ", {" : "{") + pm + "}";
        }
        parents_theme += "]";
        parents_model += "]";
        std::string props_theme, props_model;
        for (char const* name : property_names) {  // in key order, as the reader visits them
            if (rng() % 2) continue;
            // The value is the rule's number counted from 1, so a printed integer tells which rule
            // supplied the property.
            std::string const v = std::to_string(r + 1);
            props_theme += std::string(", \"") + name + "\": " + v;
            props_model += std::string(props_model.empty() ? "" : ", ") + "\"" + name + "\": " + v;
        }
        // The theme's list keeps a comma after its last rule, whereas the model's list puts commas
        // only between rules.
        theme += "{" + selector_theme + ", \"parents\": " + parents_theme + props_theme + "},";
        rules += std::string(r ? ", " : "") + "{" + selector_model + ", \"parents\": " + parents_model +
                 ", \"props\": {" + props_model + "}}";
    }
    theme += "]";
    rules += "]";
    std::string controls = "[";
    int const control_count = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < control_count; ++i) {
        // Parents are picked among earlier controls: control 3 gets 0, 1 or 2. This keeps the tree
        // connected under control 0 and lets matched_by_theme build it in one pass.
        int const parent = i == 0 ? -1 : static_cast<int>(rng() % i);
        std::vector<std::string> classes;
        int const n = static_cast<int>(rng() % 4);
        for (int k = 0; k < n; ++k) classes.push_back("c" + std::to_string(rng() % 5));
        std::string joined;
        for (std::string const& name : classes) joined += (joined.empty() ? "" : " ") + name;
        uint64_t const bits = rng() % 16;
        c.controls.push_back({parent, joined});
        c.bits.push_back(bits);
        // An empty list matches by the class name.
        std::vector<std::string> const matched = classes.empty() ? std::vector<std::string>{"probe_control"} : classes;
        controls += std::string(i ? ", " : "") + "{\"classes\": " + quoted_list(matched) +
                    ", \"bits\": " + std::to_string(bits) + ", \"parent\": " + std::to_string(parent) + "}";
    }
    controls += "]";
    c.theme = theme;
    // Must stay free of line breaks, since the input holds one case per line.
    c.model = "{\"rules\": " + rules + ", \"controls\": " + controls + "}";
    return c;
}

// The record of each control as the model prints it.
std::string matched_by_theme(random_case const& c) {
    theme_files f;
    f.add("Packages/T/T.corvane-theme", c.theme);
    SP<loaded_theme> t = f.load("T.corvane-theme");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(f.errors().empty()) << c.theme;
    std::vector<SP<probe_control>> tree;
    for (std::size_t i = 0; i < c.controls.size(); ++i) {
        SP<probe_control> control = new probe_control;
        control->set_theme_class(substring(c.controls[i].second));
        control->set_attributes(c.bits[i], false);
        // The parent is already in tree because its index is smaller. The whole tree is built
        // before matching starts, so parent chains are complete.
        if (c.controls[i].first >= 0) tree[c.controls[i].first]->add_child(control.get());
        tree.push_back(control);
    }
    std::string out = "[";
    for (std::size_t i = 0; i < tree.size(); ++i) {
        style_record record;
        t->style_match(*tree[i], &record);
        out += i ? ", [" : "[";
        for (uint32_t e = 0; e < record.count; ++e) {
            std::ostringstream entry;
            // The item is printed as the rule stored it and is not applied to the control, so a
            // number given for texture is harmless. One matched entry and a control with none
            // print as [[["count", 3]], []].
            entry << (e ? ", [\"" : "[\"") << interned_name(record.entries[e].prop->name_id()).str() << "\", "
                  << static_cast<value const*>(record.entries[e].item)->as_int() << "]";
            out += entry.str();
        }
        out += "]";
    }
    return out + "]";
}

TEST(ThemeMatchDifferential, random_rule_sets_match_as_the_model_does) {
    // The fixed seed gives the same cases on each run, so a failure can be repeated.
    std::mt19937 rng(66);
    std::vector<random_case> cases;
    std::string input;
    for (int i = 0; i < 500; ++i) {
        cases.push_back(make_case(rng));
        input += cases.back().model + "\n";
    }
    std::string const model = test_support::source_dir() + "/tests/ui/theme/theme_match_model.py";
    // run_path does not set __name__ to "__main__", so the model must do its work at module level.
    std::string const script = "import runpy, sys; sys.argv = ['model']; runpy.run_path('" + model + "')";
    std::istringstream expected(test_support::run_python(script, input));
    std::size_t entries = 0;
    for (random_case const& c : cases) {
        std::string line;
        // Stops when the model printed fewer lines than there are cases.
        ASSERT_TRUE(std::getline(expected, line));
        std::string const got = matched_by_theme(c);
        ASSERT_EQ(got, line) << c.theme << "\n" << c.model;
        // Each entry has one quoted name and so two quotes: four quotes in a line mean two
        // entries.
        entries += static_cast<std::size_t>(std::count(got.begin(), got.end(), '"')) / 2;
    }
    EXPECT_GT(entries, 1000u) << "the random sets must match often enough to test something";
}

}  // namespace
