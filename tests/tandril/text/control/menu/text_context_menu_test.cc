// The context menu over a view: the merged menu file with "event" on every
// command at any depth, spelling entries over a misspelled word only, and
// no menu when the file does not load.

#include "tandril/text/control/menu/text_context_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command_string.h"
#include "render/ui_scale.h"
#include "tandril/text/syntax/spell_checker.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/tandril/text/view/command_rig.h"

namespace {

// Takes every word but "wrng"; suggests what it is given.
class one_bad_word : public SpellChecker {
public:
    // Inside the initialiser's parentheses the name means the parameter, not the member, so the
    // list passed in is moved from and the member receives it.
    explicit one_bad_word(std::vector<std::u32string> suggestions) : suggestions(std::move(suggestions)) {}
    bool check_word(u32substring word) const override { return word.str() != U"wrng"; }
    // Replaces whatever the caller's list held instead of appending, and ignores the word asked
    // about. An empty list here is how a test gets a misspelled word without corrections.
    void suggest(u32substring, std::vector<std::u32string>* out) const override { *out = suggestions; }
    std::vector<std::u32string> suggestions;
};

// One command without arguments, one nested command with an object, and one with an array. An
// event can be added as a member of the first two kinds of arguments, but not to an array, so
// "odd" has to come out as written.
char const menu_file[] = R"([
    {"command": "copy"},
    {"caption": "More", "children": [{"command": "paste", "args": {"a": 1}}, {"caption": "-"}]},
    {"command": "odd", "args": [1]}
])";

struct menu_rig {
    // In this text "good" covers 0 to 4, "wrng" 5 to 9 and the second "good" 10 to 14. The tests
    // choose their text points by these offsets.
    explicit menu_rig(std::vector<std::u32string> suggestions = {}) : commands(U"good wrng good\n") {
        // The menu is stored in the in-memory loader under the default package, which is where the
        // view's setting leads unless a test changes it.
        files.files["Packages/Default/Context.corvane-menu"].bytes = menu_file;
        commands.buffer->storage().set_spelling({SP<SpellChecker>(new one_bad_word(std::move(suggestions)))}, "");
    }
    // Captions, and commands after " = ", in order; children indented.
    std::vector<std::string> build(context_menu_place const& place) {
        // The arena and the item tree last only for this call. The lines returned are strings of
        // their own, so they stay valid after both are gone.
        memory_arena arena(4096);
        menu_item root;
        // The result is kept in a member because the lines alone cannot tell a menu that failed to
        // build from one that is empty.
        built = build_text_context_menu(*commands.view, &files, place, &root, &arena);
        std::vector<std::string> lines;
        list(root, "", &lines);
        return lines;
    }
    // Walks the tree parents first, adding two spaces for each level. An item without a caption
    // still gets its command, so "copy" is listed as " = copy" with a leading space.
    static void list(menu_item const& parent, std::string const& indent, std::vector<std::string>* out) {
        for (menu_item const& item : parent.children) {
            std::string line = indent + item.caption.str();
            if (!item.command.empty()) line += " = " + item.command.str();
            out->push_back(line);
            list(item, indent + "  ", out);
        }
    }
    command_testing::command_rig commands;
    test_support::memory_resource_loader files;
    bool built = false;
};

// The 30 and 12 must match the place that the tests hand to build. They are divided by the UI
// scale because the event holds unscaled coordinates: at scale 2 they become 15 and 6.
std::string event_json(int64_t point) {
    double const x = 30 / ui_scale();
    double const y = 12 / ui_scale();
    value event;
    value_map& members = event.set_object();
    members["x"] = value::make_double(x);
    members["y"] = value::make_double(y);
    members["text_point"] = value::make_int(point);
    value args;
    args.set_object()["event"] = event;
    // Going through the real formatter gives the doubles the same digits as in the menu's
    // commands. The command name "x" and its space are the two characters cut off afterwards.
    std::string const text = format_command_string("x", args);
    return text.substr(2);
}

// The file's items as a correctly spelled word shows them.
std::vector<std::string> file_items(int64_t point) {
    std::string const event = event_json(point);
    // Drops the outer braces, leaving the bare "event" member so that it can be placed after "a":
    // 1 inside the existing object.
    std::string const inner = event.substr(1, event.size() - 2);
    return {" = copy " + event, "More", "   = paste {\"a\": 1, " + inner + "}", "  -", " = odd [1]"};
}

TEST(TextContextMenuTest, CorrectWordShowsTheFileItemsWithEvents) {
    // The checker has a suggestion ready, so the absence of spelling entries comes from the word
    // at point 1 being accepted and not from an empty list.
    menu_rig rig({U"wrong"});
    std::vector<std::string> const lines = rig.build({30, 12, 1, true});
    EXPECT_TRUE(rig.built);
    EXPECT_EQ(lines, file_items(1));
}

TEST(TextContextMenuTest, MisspelledWordPutsCorrectionsOnTop) {
    menu_rig rig({U"wrong", U"wring", U"wing"});
    // The corrections keep the checker's order, and each carries the range to replace, 5 to 9,
    // although the click is at point 7 in the middle of the word.
    std::vector<std::string> expected = {
        "wrong = correct_spelling {\"begin\": 5, \"correction\": \"wrong\", \"end\": 9}",
        "wring = correct_spelling {\"begin\": 5, \"correction\": \"wring\", \"end\": 9}",
        "wing = correct_spelling {\"begin\": 5, \"correction\": \"wing\", \"end\": 9}",
        "-",
        "Add wrng = add_word {\"word\": \"wrng\"}",
        "Ignore wrng = ignore_word {\"word\": \"wrng\"}",
        "-",
    };
    for (std::string const& line : file_items(7)) expected.push_back(line);
    EXPECT_EQ(rig.build({30, 12, 7, true}), expected);
}

TEST(TextContextMenuTest, NoSuggestionsAndTheGutter) {
    // The checker still rejects "wrng" but offers nothing, so a placeholder line stands where the
    // corrections would be.
    menu_rig rig;
    std::vector<std::string> const lines = rig.build({30, 12, 6, true});
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "(No Suggestions)");
    EXPECT_EQ(lines[1], "-");
    // The same point with the last field false gives the file's items alone, although the word
    // there is misspelled.
    EXPECT_EQ(rig.build({30, 12, 6, false}), file_items(6));
}

TEST(TextContextMenuTest, UnreadableOrUnparsableFileShowsNoMenu) {
    menu_rig rig;
    // No file of this name was put in the loader, so reading it fails before there is anything to
    // parse.
    rig.commands.view->get_settings()->set("context_menu", value("Missing.corvane-menu"));
    EXPECT_TRUE(rig.build({30, 12, 6, true}).empty());
    EXPECT_FALSE(rig.built);
    // The text breaks off after a key, so this file can be read but not parsed.
    rig.files.files["Packages/Default/Broken.corvane-menu"].bytes = "[{\"command\": ";
    rig.commands.view->get_settings()->set("context_menu", value("Broken.corvane-menu"));
    EXPECT_TRUE(rig.build({30, 12, 6, true}).empty());
    EXPECT_FALSE(rig.built);
}

TEST(TextContextMenuTest, FromTheKeyboardUnderTheLastCaret) {
    command_testing::command_rig rig(U"one\ntwo three\n");
    // Two carets on different rows: 1 is in "one", and 8 is the start of "three" on the second
    // row.
    rig.view->edit_selection() = SelectionSet({SelectionRegion(1, 1), SelectionRegion(8, 8)});
    vec2 const caret = rig.view->text_to_layout(8);
    double const line = rig.view->line_height().first;
    // Guards the test itself: if both carets had the same height, the check below could not tell
    // which of them was used.
    ASSERT_GT(caret.y, 0);
    vec2 const at = keyboard_menu_position(*rig.view, {100, 50});
    EXPECT_EQ(at.x, 100 + caret.x);
    // The menu opens one pixel above the bottom of the caret's row, shifted by the origin passed
    // in. With a row height of 16 that is 15 below the row's top.
    EXPECT_EQ(at.y, 50 + caret.y + line - 1);
}

}  // namespace
