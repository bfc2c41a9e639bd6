// The user's added and ignored words: written into
// "Packages/User/Preferences.corvane-settings" through the settings
// loader's comment-keeping save (never over a file that does not parse),
// told to every listener, seen by every checker, and read back after a
// reload.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/json_reader.h"
#include "core/settings_loader.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/syntax/spelling_listener.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/syntax/spelling_rig.h"

namespace {

using test_support::scheme_test_loader;

// Tests the user's word lists in both directions. Adding or ignoring a word changes the manager's
// lists and the preferences, and on_words_saved then has the settings loader write the user file,
// which lives in the test loader's map of files. The other way, a notified change of the
// preferences makes the manager read the lists again, update its checkers and tell the listeners
// if the lists differ. word_list_fixture wires these parts together, and its start can be called
// again to drop all state but the files.
std::u32string u32(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }

// The bare name is what the settings loader loads and saves by. The full path below is where the
// user's part of it is stored.
char const preferences_name[] = "Preferences.corvane-settings";
char const user_preferences[] = "Packages/User/Preferences.corvane-settings";

// Counts the calls, and on_change lets a test act from inside one, for instance to remove the
// listener while the manager is still telling the others.
struct recording_listener : SpellingListener {
    void spelling_changed() override {
        ++heard;
        if (on_change) on_change();
    }
    int heard = 0;
    std::function<void()> on_change;
};

// Two dictionaries of plain words, the user's preferences file and a
// manager saving into it as the text services do.
struct word_list_fixture {
    // The default text has comments and a trailing comma, which strict JSON forbids, so loading
    // and saving must cope with a file as people write them.
    explicit word_list_fixture(std::string const& user_file =
                                   "// The user's own settings.\n{\n    // larger text\n    \"font_size\": 12,\n}\n") {
        test_support::serve_res_urls(&loader);
        test_support::put_word_dictionary(loader, "Packages/Dict/en.dic", {"hello", "world"});
        test_support::put_word_dictionary(loader, "Packages/Dict/de.dic", {"hallo", "welt"});
        loader.files[user_preferences] = user_file;
        start();
    }
    ~word_list_fixture() { test_support::serve_res_urls(nullptr); }

    // A fresh settings loader and manager over the same files, as after a
    // restart.
    void start() {
        // On a second call this destroys the old manager while preferences still holds the
        // settings object that manager was given.
        manager = std::make_unique<DictionaryManager>(&loader);
        preferences_loader = std::make_unique<settings_loader>(&loader, nullptr);
        preferences = preferences_loader->load(preferences_name);
        // Captures this, so the fixture must not move. The count goes up before the save is tried,
        // so it counts requests and not files written, and start does not reset it.
        manager->on_words_saved = [this] {
            ++saves;
            preferences_loader->save(preferences_name);
        };
        // Set before the checkers are fetched, so they are loaded with the lists from the file
        // already known.
        manager->set_settings(preferences);
        english = manager->get_checker("Packages/Dict/en.dic");
        german = manager->get_checker("Packages/Dict/de.dic");
    }

    // The user file as the JSON reader sees it.
    value saved() {
        value parsed;
        // Reports a parse failure without leaving the function, because the ASSERT macros cannot
        // be used where a value is returned.
        EXPECT_TRUE(parse_value(substring(loader.files[user_preferences]), &parsed, nullptr, nullptr, nullptr));
        return parsed;
    }

    // Declared first and so destroyed last, because the manager and the settings loader are both
    // built on its address.
    scheme_test_loader loader;
    std::unique_ptr<settings_loader> preferences_loader;
    std::unique_ptr<DictionaryManager> manager;
    SP<settings> preferences;
    SP<SpellChecker> english;
    SP<SpellChecker> german;
    int saves = 0;
};

std::vector<std::string> strings_of(value const& list) {
    std::vector<std::string> out;
    EXPECT_TRUE(list.copy_to(&out));
    return out;
}

TEST(spelling_word_lists, are_written_into_the_user_preferences_keeping_comments) {
    word_list_fixture f;
    ASSERT_TRUE(f.english && f.german);
    f.manager->add_word(u32("zorblat"));
    f.manager->ignore_word(u32("quuxly"));
    f.manager->ignore_word(u32("blipz"));
    f.manager->add_word(u32("frindle"));
    // One save for each of the four calls: changes are not gathered up.
    EXPECT_EQ(f.saves, 4);

    std::string const& file = f.loader.files[user_preferences];
    EXPECT_NE(file.find("// The user's own settings."), std::string::npos) << file;
    EXPECT_NE(file.find("// larger text"), std::string::npos) << file;
    value const saved = f.saved();
    value const* list = nullptr;
    ASSERT_TRUE(saved.find_member("added_words", &list)) << file;
    // Added words stay in the order they were added.
    EXPECT_EQ(strings_of(*list), (std::vector<std::string>{"zorblat", "frindle"}));
    ASSERT_TRUE(saved.find_member("ignored_words", &list)) << file;
    // Ignored words come out sorted: "quuxly" was ignored first, yet "blipz" leads.
    EXPECT_EQ(strings_of(*list), (std::vector<std::string>{"blipz", "quuxly"}));
    int font_size = 0;
    EXPECT_TRUE(saved.get_member("font_size", &font_size));
    EXPECT_EQ(font_size, 12);
}

TEST(spelling_word_lists, every_checker_accepts_the_words) {
    word_list_fixture f;
    // Makes sure that neither dictionary knows the words beforehand, or accepting them later would
    // prove nothing.
    for (char const* word : {"zorblat", "quuxly"}) {
        EXPECT_FALSE(f.english->check_word(u32(word))) << word;
        EXPECT_FALSE(f.german->check_word(u32(word))) << word;
    }
    f.manager->add_word(u32("zorblat"));
    f.manager->ignore_word(u32("quuxly"));
    for (char const* word : {"zorblat", "quuxly", "hello"}) EXPECT_TRUE(f.english->check_word(u32(word))) << word;
    for (char const* word : {"zorblat", "quuxly", "welt"}) EXPECT_TRUE(f.german->check_word(u32(word))) << word;
    // Ignoring compares code points exactly; Hunspell may accept case forms.
    EXPECT_FALSE(f.english->check_word(u32("quuxlx")));
    // "quuxl" is a prefix of the ignored word and "quuxlx" differs in its last letter, so neither
    // a partial nor a near match may count.
    EXPECT_FALSE(f.english->check_word(u32("quuxl")));
    // A dictionary loaded later starts with the added words.
    test_support::put_word_dictionary(f.loader, "Packages/Dict/fr.dic", {"bonjour"});
    SP<SpellChecker> french = f.manager->get_checker("Packages/Dict/fr.dic");
    ASSERT_TRUE(french);
    EXPECT_TRUE(french->check_word(u32("zorblat")));
    EXPECT_TRUE(french->check_word(u32("quuxly")));
}

TEST(spelling_word_lists, survive_a_reload) {
    word_list_fixture f;
    f.manager->add_word(u32("zorblat"));
    f.manager->ignore_word(u32("quuxly"));
    // The manager and both checkers are replaced, so the words can come back just by way of the
    // saved file.
    f.start();
    EXPECT_TRUE(f.english->check_word(u32("zorblat")));
    EXPECT_TRUE(f.german->check_word(u32("quuxly")));
    // A word that was not added is still refused, so the new checker is not simply accepting
    // everything.
    EXPECT_FALSE(f.english->check_word(u32("frindle")));
}

TEST(spelling_word_lists, a_change_of_the_preferences_is_read_and_told) {
    word_list_fixture f;
    recording_listener buffer;
    f.manager->add_listener(&buffer);

    f.preferences->set("added_words", value(value_array{value("zorblat"), value::make_int(5), value("frindle")}));
    f.preferences->notify_changed();
    EXPECT_EQ(buffer.heard, 1);
    // Reading stops at the first element that is not a string.
    EXPECT_TRUE(f.english->check_word(u32("zorblat")));
    // "frindle" stands behind the number 5, so it is not reached, while "zorblat" before it is
    // kept.
    EXPECT_FALSE(f.english->check_word(u32("frindle")));

    // The same lists again tell nobody.
    f.preferences->set("font_size", value::make_int(14));
    f.preferences->notify_changed();
    // Another key changed, so the notification arrives but the word lists compare equal and the
    // listener is left alone.
    EXPECT_EQ(buffer.heard, 1);

    // Kept sorted, whatever order the file has.
    f.preferences->set("ignored_words", value(value_array{value("zyzzq"), value("quuxly"), value("abbqx")}));
    f.preferences->notify_changed();
    EXPECT_EQ(buffer.heard, 2);
    for (char const* word : {"zyzzq", "quuxly", "abbqx"}) EXPECT_TRUE(f.german->check_word(u32(word))) << word;
    f.preferences->notify_changed();
    // The preferences still hold the ignored words unsorted. The comparison has to be made on the
    // sorted form, or each notification would look like a change.
    EXPECT_EQ(buffer.heard, 2);

    // A missing key counts as an empty list, so the word must also be taken back out of checkers
    // that are already loaded.
    f.preferences->erase("added_words");
    f.preferences->notify_changed();
    EXPECT_EQ(buffer.heard, 3);
    EXPECT_FALSE(f.english->check_word(u32("zorblat")));
    // The listener is a local declared after the fixture and dies before the manager, so it has to
    // be taken off the list first.
    f.manager->remove_listener(&buffer);
}

TEST(spelling_word_lists, reach_every_listener) {
    word_list_fixture f;
    recording_listener first, second, leaving, removed;
    // Removes itself during the call, so the manager must cope with its list of listeners changing
    // while it goes through it.
    leaving.on_change = [&] { f.manager->remove_listener(&leaving); };
    // "first" is added at both ends of the list to test a duplicate, and "second" comes after the
    // one that leaves, where a careless removal would skip it.
    for (SpellingListener* l : std::vector<SpellingListener*>{&first, &leaving, &second, &removed, &first})
        f.manager->add_listener(l);
    f.manager->remove_listener(&removed);

    f.manager->add_word(u32("zorblat"));
    f.manager->ignore_word(u32("quuxly"));
    // Two changes and two calls, although it was added twice: a listener is told once per change.
    EXPECT_EQ(first.heard, 2);
    EXPECT_EQ(second.heard, 2);
    EXPECT_EQ(leaving.heard, 1);
    EXPECT_EQ(removed.heard, 0);
    f.manager->remove_listener(&first);
    f.manager->remove_listener(&second);
}

TEST(spelling_word_lists, a_user_file_that_does_not_parse_is_never_overwritten) {
    // A bare word and no closing brace, so the file cannot be read as settings.
    std::string const broken = "{\n    \"font_size\": 12,\n    oops\n";
    word_list_fixture f(broken);
    test_support::log_lines log;
    f.manager->add_word(u32("zorblat"));
    f.manager->ignore_word(u32("quuxly"));
    // Compared byte for byte, after two attempts to save.
    EXPECT_EQ(f.loader.files[user_preferences], broken);
    EXPECT_FALSE(log.containing("fix them before saving").empty());
    // The words still count for this session.
    EXPECT_TRUE(f.english->check_word(u32("zorblat")));
    EXPECT_TRUE(f.english->check_word(u32("quuxly")));
}

TEST(spelling_word_lists, a_manager_without_preferences_keeps_the_words_in_memory) {
    scheme_test_loader loader;
    test_support::serve_res_urls(&loader);
    test_support::put_word_dictionary(loader, "Packages/Dict/en.dic", {"hello"});
    DictionaryManager manager(&loader);
    int saves = 0;
    manager.on_words_saved = [&] { ++saves; };
    SP<SpellChecker> english = manager.get_checker("Packages/Dict/en.dic");
    ASSERT_TRUE(english);
    manager.add_word(u32("zorblat"));
    EXPECT_TRUE(english->check_word(u32("zorblat")));
    // The callback runs even though no settings object was given, so whoever sets it has to allow
    // for that.
    EXPECT_EQ(saves, 1);
    test_support::serve_res_urls(nullptr);
}

// Storages check words on their lexing threads while the main thread adds
// and ignores words.
TEST(spelling_threads, words_are_checked_while_the_lists_change) {
    word_list_fixture f;
    std::atomic<bool> stop{false};
    // The threads count wrong answers here, and the total is judged once they have ended.
    std::atomic<long> wrong{0};
    std::vector<std::thread> checkers;
    for (int t = 0; t < 3; ++t) {
        checkers.emplace_back([&] {
            // Neither word is among those the main thread adds or ignores, so the right answers
            // stay the same throughout and any other answer comes from the lists changing
            // underneath.
            std::u32string const known = U"hello", unknown = U"zzzzq";
            while (!stop) {
                if (!f.english->check_word(known)) ++wrong;
                if (f.english->check_word(unknown)) ++wrong;
                // The result is not looked at. The call is there so that suggesting also overlaps
                // with the changes.
                std::vector<std::u32string> suggestions;
                f.english->suggest(u32("helo"), &suggestions);
            }
        });
    }
    // Twelve rounds give "addedax" to "addedlx" and the matching ignored words, all different, so
    // each call really changes a list.
    for (int i = 0; i < 12; ++i) {
        f.manager->add_word(u32("added" + std::string(1, static_cast<char>('a' + i % 26)) + "x"));
        f.manager->ignore_word(u32("ignored" + std::string(1, static_cast<char>('a' + i % 26)) + "x"));
    }
    stop = true;
    // The threads use the fixture's checker by reference, so they must end before the fixture goes
    // and before the count is read.
    for (std::thread& t : checkers) t.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(f.english->check_word(u32("addedax")));
    EXPECT_TRUE(f.english->check_word(u32("ignoredax")));
}

}  // namespace
