// The "file_types" menu as the registry receives it, against the tree a
// Python oracle builds from the catalogue's syntax list: the two fixed items
// first, groups only for packages with two or more visible syntaxes (never
// XML or C++), captions escaped and in ASCII case-insensitive order, the
// commands' arguments as JSON, every syntax item checkable.

#include <gtest/gtest.h>

#include <string>

#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/value.h"
#include "tandril/text/syntax/file_types_menu.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/catalogue_fixture.h"

namespace {

using catalogue_test::catalogue_fixture;

// One line per item: indentation by depth, caption, command, check flag.
void dump(menu_item const& item, int depth, std::string* out) {
    *out += std::string(2 * depth, ' ') + item.caption.str() + "|" + item.command.str() + "|" +
            (item.check_box ? "x" : "") + "\n";
    for (menu_item const& child : item.children) dump(child, depth + 1, out);
}

char const python_menu[] = R"(
import json, sys
syntaxes = json.load(sys.stdin)
visible = [s for s in syntaxes if not s['hidden']]
def package(path):
    if not path.startswith('Packages/') or '/' not in path[9:]:
        return ''
    return path[9:].split('/')[0]
def stem(name):
    name = name.rsplit('/', 1)[-1]
    return name.rsplit('.', 1)[0] if '.' in name[1:] else name
counts = {}
for s in visible:
    counts[package(s['path'])] = counts.get(package(s['path']), 0) + 1
def caption(s):
    text = s['name'] or stem(s['path'])
    return text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n')
def item(s, command):
    return (caption(s), command + ' ' + json.dumps({'syntax': s['path']}), 'x', [])
def ordered(items):
    return sorted(items, key=lambda i: i[0].lower())
def tree(command):
    top, groups = [], {}
    for s in sorted(visible, key=lambda s: s['path']):
        p = package(s['path'])
        if counts[p] >= 2 and p not in ('XML', 'C++'):
            groups.setdefault(stem(p), []).append(item(s, command))
        else:
            top.append(item(s, command))
    return ordered(top + [(g, '', '', ordered(children)) for g, children in groups.items()])
root = ('', '', '', [('Open all with current extension as...', '', '', tree('assign_file_type')),
                     ('-', '', '', [])] + tree('set_file_type'))
def dump(i, depth):
    print('  ' * depth + i[0] + '|' + i[1] + '|' + i[2])
    for child in i[3]:
        dump(child, depth + 1)
dump(root, 0)
)";

std::string python_tree(SyntaxCatalogue& c) {
    value_array list;
    for (auto const& s : c.list_syntaxes()) {
        value entry;
        value_map& m = entry.set_object();
        m["path"] = value(s.path);
        // The oracle falls back to the file name itself.
        m["name"] = value(s.name == base_name(s.path).str() ? std::string() : s.name);
        m["hidden"] = value::make_bool(s.hidden);
        list.push_back(std::move(entry));
    }
    string_buffer json;
    write_value(value(std::move(list)), &json);
    return test_support::run_python(python_menu, json.str());
}

TEST_F(catalogue_fixture, the_recorded_file_types_tree_equals_the_oracles) {
    SyntaxCatalogue& c = start();
    ASSERT_EQ(menus.sets, 1);
    EXPECT_EQ(menus.last_name, "file_types");
    ASSERT_TRUE(menus.tree);
    std::string recorded;
    dump(*menus.tree, 0, &recorded);
    EXPECT_EQ(recorded, python_tree(c));

    // What the oracle is trusted with, seen in the tree itself.
    EXPECT_NE(recorded.find("\n  ShellScript||\n    Shell Script (Bash)|set_file_type "), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("\n  XML||"), std::string::npos);
    // Case is ignored: "awk" sorts between "Archive" and "BadLine".
    EXPECT_LT(recorded.find("\n  Archive"), recorded.find("\n  awk|"));
    EXPECT_LT(recorded.find("\n  awk|"), recorded.find("\n  BadLine|"));
    EXPECT_EQ(recorded.find("Make Output"), std::string::npos);
    EXPECT_NE(recorded.find("Archive \\\"tar\\\" \\\\ gz|"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("set_file_type {\"syntax\": \"Packages/XML/XSL.corvane-syntax\"}|x"), std::string::npos)
        << recorded;

    c.rescan();
    EXPECT_EQ(menus.sets, 2);
}

TEST(file_types_menu, a_name_with_a_newline_and_paths_needing_escapes_and_no_syntaxes) {
    memory_arena arena;
    std::vector<file_type_choice> const choices = {
        {"Packages/Q/Say \"hi\".corvane-syntax", "Two\nLines"},
        {"Packages/Q/back\\slash.corvane-syntax", ""},
        {"Loose.corvane-syntax", ""},
    };
    std::string recorded;
    dump(*build_file_types_tree(choices, &arena), 0, &recorded);
    EXPECT_NE(recorded.find("Two\\nLines|set_file_type {\"syntax\": \"Packages/Q/Say \\\"hi\\\".corvane-syntax\"}|x"),
              std::string::npos)
        << recorded;
    EXPECT_NE(recorded.find("back\\\\slash|set_file_type {\"syntax\": \"Packages/Q/back\\\\slash.corvane-syntax\"}"),
              std::string::npos)
        << recorded;
    EXPECT_NE(recorded.find("\n  Loose|"), std::string::npos) << recorded;

    std::string empty;
    dump(*build_file_types_tree({}, &arena), 0, &empty);
    EXPECT_EQ(empty, "||\n  Open all with current extension as...||\n  -||\n");
}

}  // namespace
