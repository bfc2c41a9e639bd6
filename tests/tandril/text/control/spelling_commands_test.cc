// The spelling commands through the control's table: a correction replaces
// its region and scrolls its end into view as one undo step, added and
// ignored words reach the control's dictionary manager and its stored word
// lists, and moving between misspellings is enabled only while there are
// some.

#include "tandril/text/view/commands/spelling_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/syntax/spell_checker.h"
#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;
using test_support::compact;
using test_support::json;

namespace {

using regions = std::vector<SelectionRegion>;

// Takes every word but the one it was given.
class one_bad_word : public SpellChecker {
public:
    // Inside the initializer the name bad means the parameter, not the member of the same name, so
    // the string is moved from the argument into the member.
    explicit one_bad_word(std::u32string bad) : bad(std::move(bad)) {}
    // The comparison is exact, so the same word in another case or with a letter more passes as
    // correct.
    bool check_word(u32substring word) const override { return word.str() != bad; }
    void suggest(u32substring, std::vector<std::u32string>*) const override {}
    std::u32string bad;
};

// Sixty lines "word"; the forty-fifth reads "wrng".
std::u32string long_text() {
    std::u32string text;
    // Counting starts at zero, so index 44 is the forty-fifth line. Both words have four letters
    // and a line break, which puts the start of line n at 5 * n.
    for (int n = 0; n < 60; ++n) text += n == 44 ? U"wrng\n" : U"word\n";
    return text;
}

TEST(spelling_commands, a_correction_replaces_its_region_and_scrolls_to_it) {
    control_command_rig rig(long_text());
    // 44 * 5 = 220 is the offset of the w in "wrng".
    int64_t const begin = 44 * 5;
    // The view has to start at the top, or the later check that it moved down would prove nothing.
    ASSERT_EQ(rig.view->viewport_target.y, 0);
    std::string const args = R"({"begin": )" + std::to_string(begin) + R"(, "end": )" + std::to_string(begin + 4) +
                             R"(, "correction": "wrong"})";
    ASSERT_TRUE(rig.run("correct_spelling", args.c_str()));
    // The rig's text is UTF-8, where offsets count bytes; the text is plain ASCII, so the offset
    // 220 serves for both.
    EXPECT_EQ(rig.text().substr(begin, 6), "wrong\n");
    // "wrong" is one letter longer than "wrng", and nothing else may change.
    EXPECT_EQ(rig.text().size(), long_text().size() + 1);
    // Offset 224 still lies in the corrected line. The three checks below ask that the line's top
    // is not above the viewport and its bottom not below it, so the whole row is visible.
    double const y = rig.view->text_to_layout(begin + 4).y;
    double const top = rig.view->viewport_target.y;
    EXPECT_GT(top, 0);
    EXPECT_LE(top, y);
    EXPECT_LE(y + rig.view->line_height().first, top + rig.view->viewport_size.y);
    // The name "correct_spelling" is 16 characters long; the group's arguments after it are left
    // out of the comparison.
    EXPECT_EQ(rig.undo_groups().back().substr(0, 16), "correct_spelling");
    ASSERT_TRUE(rig.run("undo"));
    EXPECT_EQ(rig.text(), convert_utf32_to_utf8(u32substring(long_text())));
}

TEST(spelling_commands, regions_outside_the_text_are_cut_to_it) {
    struct region_case {
        char const* args;
        std::string text;
    };
    // The text has four characters. An end of 99 is cut to 4, so "c\n" is replaced and "abzz"
    // remains; a begin of -4 is cut to 0. A reversed region is put in order, and a correction that
    // is missing or not a string deletes the region.
    region_case const cases[] = {
        {R"({"begin": 2, "end": 99, "correction": "zz"})", "abzz"},
        {R"({"begin": -4, "end": 1, "correction": "Z"})", "Zbc\n"},
        {R"({"end": 2, "begin": 3})", "ab\n"},
        {R"({"begin": 1, "end": 3, "correction": 7})", "a\n"},
    };
    for (region_case const& c : cases) {
        control_command_rig rig(U"abc\n");
        ASSERT_TRUE(rig.run("correct_spelling", c.args));
        EXPECT_EQ(rig.text(), c.text) << c.args;
    }
}

TEST(spelling_commands, added_and_ignored_words_reach_the_dictionary_manager) {
    struct word_case {
        char const* command;
        char const* args;
        char const* added;
        char const* ignored;
    };
    word_case const cases[] = {
        {"add_word", R"({"word": "zorp"})", R"(["zorp"])", "null"},
        {"add_word", R"({"word": "Grüße"})", R"(["Grüße"])", "null"},
        {"ignore_word", R"({"word": "zorp"})", "null", R"(["zorp"])"},
        // No word, or one that is not a string, changes nothing.
        {"add_word", "null", "null", "null"},
        {"add_word", R"({"word": ""})", "null", "null"},
        {"ignore_word", R"({"word": 3})", "null", "null"},
    };
    for (word_case const& c : cases) {
        DictionaryManager dictionaries;
        SP<settings> preferences(new settings);
        // The manager stores its word lists in these preferences, and the test keeps its own
        // reference to read them back.
        dictionaries.set_settings(preferences);
        int saves = 0;
        dictionaries.on_words_saved = [&saves] { ++saves; };
        control_command_rig rig(U"text\n", {.dictionaries = &dictionaries});
        // Also the rows without a usable word expect true: the command was run, it merely had
        // nothing to store.
        ASSERT_TRUE(rig.run(c.command, c.args));
        value const* added = preferences->get("added_words");
        value const* ignored = preferences->get("ignored_words");
        // An absent list is written as "null", the same text the rows use for a list that must not
        // be created.
        EXPECT_EQ(added ? compact(*added) : "null", c.added) << c.command << " " << c.args;
        EXPECT_EQ(ignored ? compact(*ignored) : "null", c.ignored) << c.command << " " << c.args;
        bool const stored = std::string(c.added) != "null" || std::string(c.ignored) != "null";
        // Storing a word saves once; a run that stores nothing must not save.
        EXPECT_EQ(saves, stored ? 1 : 0) << c.args;
    }
    // A control without a dictionary manager takes the word and does nothing.
    control_command_rig bare(U"text\n");
    EXPECT_TRUE(bare.run("add_word", R"({"word": "zorp"})"));
    EXPECT_EQ(bare.text(), "text\n");
}

TEST(spelling_commands, misspellings_are_walked_only_while_there_are_some) {
    // No spell checker is set yet, so even "bda" and "wrng" are not marked, and both commands
    // start out disabled.
    control_command_rig rig(U"good bda good wrng\n");
    for (char const* name : {"next_misspelling", "prev_misspelling"})
        EXPECT_FALSE(rig.find_command(name)->is_enabled(value())) << name;

    // This checker objects to "bda" alone. "wrng" passes, which leaves exactly one misspelling, at
    // 5 to 8.
    rig.buffer->storage().set_spelling({SP<SpellChecker>(new one_bad_word(U"bda"))}, "");
    struct step_case {
        int64_t from;
        char const* command;
        regions selected;
    };
    // From 10 there is no misspelling ahead, so "next_misspelling" wraps round to the one at 5,
    // the same one that "prev_misspelling" reaches by going back.
    step_case const steps[] = {
        {0, "next_misspelling", {{5, 8}}},
        {10, "next_misspelling", {{5, 8}}},
        {10, "prev_misspelling", {{5, 8}}},
    };
    for (step_case const& step : steps) {
        // The caret is placed anew before each step, since the step before left the misspelled
        // word selected.
        rig.view->edit_selection() = SelectionSet(SelectionRegion(step.from, step.from));
        EXPECT_TRUE(rig.run(step.command)) << step.command;
        EXPECT_EQ(rig.view->selection().regions(), step.selected) << step.from << " " << step.command;
    }
}

}  // namespace
