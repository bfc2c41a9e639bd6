// The per-buffer settings, the settings layer, the title and the buffer's
// views.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tandril/text/syntax/folding_rules.h"
#include "tandril/text/syntax/spell_checker.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tests/tandril/text/syntax/spelling_rig.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"

namespace {

using text_buffer_testing::buffer_fixture;
using text_buffer_testing::named_source;
using text_buffer_testing::u32;
using text_buffer_testing::utf8;

// One row of the settings table. The value is a factory, so it is built inside the running test
// and not while the suite is being registered. The reader widens getters of different types to
// int64_t, which lets one table check integers, masks and enums alike.
struct setting_case {
    char const* name;
    char const* key;
    std::function<value()> make;
    std::function<int64_t(TextBuffer const&)> read;
    int64_t expected;
};

// Tab sizes are held within 1 to 1024: 0 and -7 both read as 1, and 5000 as 1024. Text is not
// parsed as a number, so "8" leaves the default of 4.
int64_t tab_size_of(TextBuffer const& b) { return b.tab_size(); }
// The result is a mode and not a flag: true and "all" give 1, "not_on_caret" gives 2. What matches
// none of these gives 0, including the integer 2 and "All", because the text is compared with its
// case.
int64_t trim_mode_of(TextBuffer const& b) { return b.trim_trailing_white_space_on_save(); }
// Each bracket key switches one bit of a mask that starts at 1. Parentheses hold bit 1, so turning
// them off leaves 0; square brackets add 2 (1 + 2 = 3) and angle brackets add 8 (1 + 8 = 9).
int64_t brackets_of(TextBuffer const& b) { return b.bracket_mask(); }
// Encodings are stored as numbers looked up by name. An unknown name gives 0, but a value that is
// not text is ignored and the default of 25 stays, so the two kinds of bad input end differently.
int64_t fallback_of(TextBuffer const& b) { return b.fallback_encoding(); }
int64_t default_encoding_of(TextBuffer const& b) { return b.default_encoding(); }
// The enum needs an explicit cast, here and in the expected column. An unknown name such as
// "Amiga" gives LF.
int64_t line_ending_of(TextBuffer const& b) { return static_cast<int>(b.line_endings()); }

value integer(int64_t i) { return value::make_int(i); }
value boolean(bool b) { return value::make_bool(b); }

class text_buffer_setting : public ::testing::TestWithParam<setting_case> {};

// A new fixture for each row means that no row sees what an earlier one set, so a rejected value
// shows up as the key's default or its reset value.
TEST_P(text_buffer_setting, reads_into_the_buffer) {
    setting_case const& c = GetParam();
    buffer_fixture f;
    f.set(c.key, c.make());
    EXPECT_EQ(c.read(*f.buffer), c.expected);
}

// The name column becomes the test's name through the lambda at the end. GoogleTest accepts
// letters, digits and underscores there and wants each name once per suite, so a new row needs a
// fresh identifier.
INSTANTIATE_TEST_SUITE_P(
    cases, text_buffer_setting,
    ::testing::Values(
        setting_case{"tab_size_0", "tab_size", [] { return integer(0); }, tab_size_of, 1},
        setting_case{"tab_size_1", "tab_size", [] { return integer(1); }, tab_size_of, 1},
        setting_case{"tab_size_2", "tab_size", [] { return integer(2); }, tab_size_of, 2},
        setting_case{"tab_size_negative", "tab_size", [] { return integer(-7); }, tab_size_of, 1},
        setting_case{"tab_size_1024", "tab_size", [] { return integer(1024); }, tab_size_of, 1024},
        setting_case{"tab_size_5000", "tab_size", [] { return integer(5000); }, tab_size_of, 1024},
        setting_case{"tab_size_as_text", "tab_size", [] { return value("8"); }, tab_size_of, 4},
        setting_case{"trim_true", "trim_trailing_white_space_on_save", [] { return boolean(true); },
                     trim_mode_of, 1},
        setting_case{"trim_false", "trim_trailing_white_space_on_save", [] { return boolean(false); },
                     trim_mode_of, 0},
        setting_case{"trim_all", "trim_trailing_white_space_on_save", [] { return value("all"); }, trim_mode_of,
                     1},
        setting_case{"trim_none", "trim_trailing_white_space_on_save", [] { return value("none"); },
                     trim_mode_of, 0},
        setting_case{"trim_not_on_caret", "trim_trailing_white_space_on_save",
                     [] { return value("not_on_caret"); }, trim_mode_of, 2},
        setting_case{"trim_number", "trim_trailing_white_space_on_save", [] { return integer(2); },
                     trim_mode_of, 0},
        setting_case{"trim_other_text", "trim_trailing_white_space_on_save", [] { return value("All"); },
                     trim_mode_of, 0},
        setting_case{"brackets_square", "match_brackets_square", [] { return boolean(true); }, brackets_of, 3},
        setting_case{"brackets_no_parens", "match_brackets_parens", [] { return boolean(false); }, brackets_of,
                     0},
        setting_case{"brackets_angle", "match_brackets_angle", [] { return boolean(true); }, brackets_of, 9},
        setting_case{"fallback_known", "fallback_encoding", [] { return value("Western (ISO 8859-1)"); },
                     fallback_of, 1},
        setting_case{"fallback_unknown", "fallback_encoding", [] { return value("Klingon"); }, fallback_of, 0},
        setting_case{"fallback_not_text", "fallback_encoding", [] { return integer(3); }, fallback_of, 25},
        setting_case{"default_encoding", "default_encoding", [] { return value("Western (Windows 1252)"); },
                     default_encoding_of, 25},
        setting_case{"default_encoding_unknown", "default_encoding", [] { return value("nope"); },
                     default_encoding_of, 0},
        setting_case{"line_ending_windows", "default_line_ending", [] { return value("Windows"); },
                     line_ending_of, static_cast<int>(line_ending::CRLF)},
        setting_case{"line_ending_cr", "default_line_ending", [] { return value("CR"); }, line_ending_of,
                     static_cast<int>(line_ending::CR)},
        setting_case{"line_ending_unknown", "default_line_ending", [] { return value("Amiga"); },
                     line_ending_of, static_cast<int>(line_ending::LF)}),
    [](::testing::TestParamInfo<setting_case> const& info) { return std::string(info.param.name); });

// Nothing is set in the layer here, so these are the values a buffer starts with. Rows of the
// table above that expect a rejected value to change nothing rely on them, such as the tab size of
// 4 and the fallback encoding of 25.
TEST(text_buffer_settings, defaults) {
    buffer_fixture f;
    TextBuffer const& b = *f.buffer;
    EXPECT_TRUE(b.auto_indent());
    EXPECT_TRUE(b.smart_indent());
    EXPECT_FALSE(b.indent_to_bracket());
    EXPECT_TRUE(b.trim_automatic_white_space());
    EXPECT_FALSE(b.translate_tabs_to_spaces());
    EXPECT_TRUE(b.use_tab_stops());
    EXPECT_EQ(b.tab_size(), 4);
    EXPECT_EQ(b.trim_trailing_white_space_on_save(), 0);
    EXPECT_TRUE(b.trim_only_modified_white_space());
    EXPECT_FALSE(b.ensure_newline_at_eof_on_save());
    EXPECT_EQ(b.fallback_encoding(), 25);
    EXPECT_EQ(b.bracket_mask(), 1u);
    EXPECT_EQ(utf8(b.word_separators()), "\n\t ./\\()\"'-:,.;<>~!@#$%^&*|+=[]{}`~?");
    // The separators are kept as written, without removing duplicates: "." and "~" each occur
    // twice and both count towards the 36.
    EXPECT_EQ(b.word_separators().size(), 36u);
    EXPECT_TRUE(b.sub_word_separators().empty());
    EXPECT_EQ(b.non_source_selector().text(), "-source");
}

// The position in the array is the expected id, so "" is 0, "find" is 5 and "scroll_position" is
// 14. Inserting a key in the middle would shift every id after it and part "find" from its
// constant.
TEST(text_buffer_settings, region_keys_have_fixed_ids) {
    buffer_fixture f;
    char const* const keys[] = {"",
                                "auto_complete",
                                "autows",
                                "bookmark",
                                "drag_area",
                                "find",
                                "findarea",
                                "input_client",
                                "jump_ignore_selection",
                                "jump_last_ignored",
                                "last_find_under",
                                "match",
                                "popup",
                                "primary",
                                "scroll_position"};
    string_table& atoms = f.buffer->region_key_atoms();
    for (uint32_t id = 0; id < std::size(keys); ++id) EXPECT_EQ(atoms.find32(keys[id]), id) << keys[id];
    EXPECT_EQ(atoms.find32("find"), region_key_find);
    // Fifteen keys take the ids 0 to 14, so the first key added at run time gets 15. A further
    // built-in key moves this number.
    EXPECT_EQ(atoms.intern32("my_key"), 15u);
}

// An absent key leaves what an earlier layer state set; the keys reset on
// every read go back to their defaults.
TEST(text_buffer_settings, absent_keys) {
    buffer_fixture f;
    // Each value differs from the buffer's default, otherwise a kept value and a reset one would
    // look the same after the layer is cleared.
    f.layer->set("auto_indent", boolean(false));
    f.layer->set("tab_size", integer(8));
    f.layer->set("trim_only_modified_white_space", boolean(false));
    f.layer->set("ensure_newline_at_eof_on_save", boolean(true));
    f.layer->set("word_separators", value(" ."));
    f.layer->notify_changed();
    EXPECT_FALSE(f.buffer->auto_indent());
    EXPECT_FALSE(f.buffer->trim_only_modified_white_space());
    EXPECT_TRUE(f.buffer->ensure_newline_at_eof_on_save());

    f.layer->clear();
    f.layer->notify_changed();
    // Indenting, tab size and separators keep the values from the cleared layer, so the tab size
    // is still 8 and not 4. The two white space and newline keys for saving return to true and
    // false.
    EXPECT_FALSE(f.buffer->auto_indent());
    EXPECT_EQ(f.buffer->tab_size(), 8);
    EXPECT_EQ(utf8(f.buffer->word_separators()), " .");
    EXPECT_TRUE(f.buffer->trim_only_modified_white_space());
    EXPECT_FALSE(f.buffer->ensure_newline_at_eof_on_save());
}

TEST(text_buffer_settings, default_line_ending_only_while_undecided) {
    buffer_fixture f;
    // The explicit choice comes first and settles the line ending. The same key with "Windows"
    // gives CRLF in a buffer where nothing has been chosen, as the table above shows.
    f.buffer->set_line_endings(line_ending::CR);
    f.set("default_line_ending", value("Windows"));
    EXPECT_EQ(f.buffer->line_endings(), line_ending::CR);
}

TEST(text_buffer_settings, fold_style_sets_the_fold_mode) {
    struct case_ {
        value style;
        int32_t mode;
    } const cases[] = {
        {value("force_indentation"), fold_force_indentation},
        {value("scope_only"), fold_scope_only},
        {value("indentation"), fold_by_meta_info},
        {value("force_indentation"), fold_force_indentation},
        {value::make_int(1), fold_by_meta_info},
    };
    // One buffer runs through all the rows, and each row expects another mode than the row before
    // it, so a value that was ignored would be noticed. The integer row follows a forced mode to
    // show that a value of the wrong type resets the mode.
    buffer_fixture f;
    for (size_t i = 0; i < std::size(cases); ++i) {
        f.set("fold_style", cases[i].style);
        EXPECT_EQ(f.buffer->folding_rules().mode(), cases[i].mode) << "case " << i;
    }
    // A mode other than the default has to be in force first, or erasing the key would show
    // nothing. Unlike the tab size, a missing fold style does not keep the earlier mode.
    f.set("fold_style", value("scope_only"));
    f.layer->erase("fold_style");
    f.layer->notify_changed();
    EXPECT_EQ(f.buffer->folding_rules().mode(), fold_by_meta_info);
}

TEST(text_buffer_settings, syntax_key) {
    buffer_fixture f;
    f.buffer->insert(0, u32("some text"), true, true);
    // Syntaxes are compared by the address of their handle, so the loader has to hand out the same
    // handle for the same path.
    SyntaxHandle* const plain = f.buffer->storage().syntax_handle();
    EXPECT_EQ(plain, f.loader.default_syntax().get());

    f.set("syntax", value(SyntaxLoader::plain_text_path));
    EXPECT_EQ(f.buffer->storage().syntax_handle(), plain);

    f.set("syntax", value("Packages/Toy/Toy.corvane-syntax"));
    EXPECT_EQ(f.buffer->storage().syntax_handle(), f.loader.get_syntax("Packages/Toy/Toy.corvane-syntax").get());
    EXPECT_EQ(f.buffer->storage().syntax_name(), "Toy");
    // Changing the syntax must leave the characters alone.
    EXPECT_EQ(utf8(f.text()), "some text");
}

TEST(text_buffer_settings, the_same_layer_again_does_nothing) {
    buffer_fixture f;
    SP<TextBufferView> view = f.buffer->create_view(nullptr, false);
    // Holding a reference keeps this layer alive, so a replacement could not be created at the
    // same address and pass for the old one.
    SP<settings> const view_layer = view->get_settings();
    f.buffer->set_settings(f.layer);
    EXPECT_EQ(view->get_settings(), view_layer);
    EXPECT_EQ(f.buffer->get_settings(), f.layer);
}

TEST(text_buffer_settings, another_layer_is_watched_and_reparents_the_views) {
    buffer_fixture f;
    SP<TextBufferView> first = f.buffer->create_view(nullptr, false);
    SP<TextBufferView> second = f.buffer->create_view(nullptr, false);
    SP<settings> replacement(new settings);
    replacement->set("tab_size", integer(2));
    f.buffer->set_settings(replacement);
    EXPECT_EQ(f.buffer->tab_size(), 2);
    // Both halves matter: a view that gained the new parent but kept the old one would still find
    // values in a layer the buffer has left.
    for (SP<TextBufferView> const& view : {first, second}) {
        EXPECT_TRUE(view->get_settings()->has_parent(replacement.get()));
        EXPECT_FALSE(view->get_settings()->has_parent(f.layer.get()));
    }
    // The old layer is no longer watched, the new one is.
    f.set("tab_size", integer(7));
    EXPECT_EQ(f.buffer->tab_size(), 2);
    replacement->set("tab_size", integer(6));
    replacement->notify_changed();
    EXPECT_EQ(f.buffer->tab_size(), 6);
}

TEST(text_buffer_settings, views_see_buffer_settings) {
    buffer_fixture f;
    SP<TextBufferView> view = f.buffer->create_view(nullptr, false);
    f.set("word_wrap", boolean(true));
    // The key is set on the buffer's layer after the view was made, and the view finds it through
    // its parent. The pointer is checked before use because a missing key would give null.
    value const* seen = view->get_settings()->get("word_wrap");
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->as_bool());
}

// One row for a buffer that has a name but no file. The flags are bits and can be combined, as in
// 0x06 = 0x04 + 0x02.
struct title_case {
    char const* name;
    std::string buffer_name;
    bool dirty;
    uint32_t flags;
    char const* expected;
};

class text_buffer_title : public ::testing::TestWithParam<title_case> {};

TEST_P(text_buffer_title, without_a_file) {
    title_case const& c = GetParam();
    buffer_fixture f;
    f.buffer->set_name(c.buffer_name);
    // A single inserted character is enough to make the buffer dirty.
    if (c.dirty) f.buffer->insert(0, u32("x"), true, true);
    EXPECT_EQ(f.buffer->display_name(c.flags), c.expected);
}

// 0x04 asks for the buffer's own name, and an empty one falls back to "untitled". 0x02 adds the
// bullet, but only to a dirty buffer, so 0x06 on a clean one gives plain "notes". 0x11 asks for
// paths, and without a file there is none to show.
INSTANTIATE_TEST_SUITE_P(cases, text_buffer_title,
                         ::testing::Values(title_case{"no_flags", "notes", false, 0, "untitled"},
                                           title_case{"name_flag", "notes", false, 0x04, "notes"},
                                           title_case{"empty_name", "", false, 0x04, "untitled"},
                                           title_case{"dirty_named", "notes", true, 0x06, "notes \u2022"},
                                           title_case{"dirty_without_mark", "notes", true, 0x04, "notes"},
                                           title_case{"clean_with_mark", "notes", false, 0x06, "notes"},
                                           title_case{"path_flags_without_file", "notes", false, 0x11,
                                                      "untitled"}),
                         [](::testing::TestParamInfo<title_case> const& info) {
                             return std::string(info.param.name);
                         });

struct file_title_case {
    char const* name;
    uint32_t flags;
    bool dirty;
    // Relative to the home folder, which becomes "~" where the flag asks.
    char const* expected;
};

class text_buffer_file_title : public ::testing::TestWithParam<file_title_case> {};

TEST_P(text_buffer_file_title, with_a_file) {
    file_title_case const& c = GetParam();
    // The result may be null, and building a std::string from null is undefined, so the check has
    // to come before the copy.
    char const* home_env = std::getenv("HOME");
    ASSERT_NE(home_env, nullptr);
    std::string const home = home_env;
    buffer_fixture f;
    // The buffer's name is set on purpose: the row with 0x04 then shows that the file's name wins
    // over it.
    f.buffer->set_name("ignored");
    f.buffer->set_source(std::make_unique<named_source>(home + "/docs/notes.txt", "notes.txt"));
    if (c.dirty) f.buffer->insert(0, u32("x"), true, true);
    std::string expected = c.expected;
    // The table is built without knowing the home folder, so "HOME" stands in for it. Searching
    // backwards from position 0 matches at the very start only, and substr(4) drops those four
    // letters: with /home/u, "HOME/docs/notes.txt" becomes "/home/u/docs/notes.txt".
    if (expected.rfind("HOME", 0) == 0) expected = home + expected.substr(4);
    EXPECT_EQ(f.buffer->display_name(c.flags), expected);
}

// Without path flags the file's short name is shown. 0x01 gives the full path and 0x10 the path
// with the tilde, which wins when both are set (0x11). 0x03 is the full path plus the mark for a
// dirty buffer.
INSTANTIATE_TEST_SUITE_P(cases, text_buffer_file_title,
                         ::testing::Values(file_title_case{"file_name", 0, false, "notes.txt"},
                                           file_title_case{"name_flag_keeps_the_file", 0x04, false, "notes.txt"},
                                           file_title_case{"full_path", 0x01, false, "HOME/docs/notes.txt"},
                                           file_title_case{"home_as_tilde", 0x10, false, "~/docs/notes.txt"},
                                           file_title_case{"tilde_wins", 0x11, false, "~/docs/notes.txt"},
                                           file_title_case{"dirty", 0x03, true, "HOME/docs/notes.txt \u2022"}),
                         [](::testing::TestParamInfo<file_title_case> const& info) {
                             return std::string(info.param.name);
                         });

TEST(text_buffer_tracking, a_buffer_with_a_file_tracks_its_text) {
    buffer_fixture f;
    f.buffer->insert(0, u32("one\ntwo\n"), true, true);
    EXPECT_FALSE(f.buffer->is_tracking());
    // Gaining a file starts the tracking, and the text at that moment becomes the reference:
    // "one\ntwo\n" is 8 characters.
    f.buffer->set_source(std::make_unique<named_source>("/tmp/notes.txt", "notes.txt"));
    EXPECT_TRUE(f.buffer->is_tracking());
    f.buffer->insert(4, u32("2"), true, true);
    // The insertion brings the current length to 9, in step with the buffer, while the reference
    // stays at 8.
    EXPECT_EQ(f.buffer->change_tracker().current_length(), static_cast<uint64_t>(f.buffer->size()));
    EXPECT_EQ(f.buffer->change_tracker().reference_length(), 8u);
}

TEST(text_buffer_title, encoding) {
    buffer_fixture f;
    EXPECT_EQ(f.buffer->display_name(0x08), "untitled");
    // Number 25 is the encoding whose name the settings table also maps to 25. Until an encoding
    // is set, the same flag adds nothing to the title.
    f.buffer->set_encoding(25);
    EXPECT_EQ(f.buffer->display_name(0x08), "untitled (Western (Windows 1252))");
}

TEST(text_buffer_title, scratch_buffers_are_never_dirty) {
    buffer_fixture f;
    // Scratch is set before the edit, so the insertion does not make the buffer dirty and the flag
    // for the mark has nothing to show.
    f.buffer->set_scratch(true);
    f.buffer->insert(0, u32("x"), true, true);
    EXPECT_FALSE(f.buffer->is_dirty());
    EXPECT_EQ(f.buffer->display_name(0x02), "untitled");
}

TEST(text_buffer_views, listed_in_creation_order_and_removed_when_destroyed) {
    buffer_fixture f;
    SP<TextBufferView> a = f.buffer->create_view(nullptr, false);
    SP<TextBufferView> b = f.buffer->create_view(nullptr, false);
    SP<TextBufferView> c = f.buffer->create_view(nullptr, false);
    EXPECT_EQ(f.buffer->views(), (std::vector<TextBufferView*>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(f.buffer->view_selections(),
              (std::vector<TextBufferSelection*>{a->view_selection.get(), b->view_selection.get(),
                                                 c->view_selection.get()}));
    // The buffer lists its views by plain pointer and does not own them. Dropping the last
    // reference destroys the view, which must leave both lists, or they would hold a dangling
    // pointer; the others keep their order.
    b.reset();
    EXPECT_EQ(f.buffer->views(), (std::vector<TextBufferView*>{a.get(), c.get()}));
    EXPECT_EQ(f.buffer->view_selections(),
              (std::vector<TextBufferSelection*>{a->view_selection.get(), c->view_selection.get()}));
}

TEST(text_buffer_views, a_view_keeps_its_buffer_alive) {
    // Locals are destroyed in reverse order. The view outlives the inner block and holds the
    // buffer, so the core and the loader are declared before it and go after it.
    text_buffer_testing::core_ready core;
    SyntaxLoader loader;
    SP<TextBufferView> view;
    {
        SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        view = buffer->create_view(nullptr, false);
        buffer->insert(0, u32("kept"), true, true);
    }
    EXPECT_EQ(utf8(view->buffer->storage().text()), "kept");
}

TEST(text_buffer_services, ids_are_distinct_and_shared_with_views) {
    buffer_fixture f;
    buffer_fixture g;
    SP<TextBufferView> view = f.buffer->create_view(nullptr, false);
    EXPECT_NE(f.buffer->id(), g.buffer->id());
    EXPECT_NE(view->id, f.buffer->id());
    EXPECT_NE(view->id, g.buffer->id());
    // Buffers and views draw their ids from one rising sequence, so a view made after both buffers
    // has a larger id than either.
    EXPECT_GT(view->id, g.buffer->id());
}

TEST(text_buffer_services, rules_stop_listening_to_the_meta_information_with_their_buffer) {
    buffer_fixture f;
    // Making one buffer registers two listeners. The store outlives the buffer here, so a listener
    // left behind would be called after its owner is gone.
    EXPECT_EQ(f.meta_info.listeners().items().size(), 2u);
    f.buffer.reset();
    EXPECT_TRUE(f.meta_info.listeners().items().empty());
}

// Buffers over tiny dictionaries that the packages serve through "res://".
struct spelling_fixture {
    // The dictionaries are in place before the buffer is made, since they are loaded by path
    // through the resources. Each holds a single word, which keeps the misspelling counts below
    // easy to work out.
    spelling_fixture() {
        test_support::serve_res_urls(&resources);
        test_support::put_word_dictionary(resources, "Packages/Dict/en.dic", {"hello"});
        test_support::put_word_dictionary(resources, "Packages/Dict/de.dic", {"hallo"});
        test_support::put_word_dictionary(resources, "Packages/Language - English/en_US.dic", {"howdy"});
        buffer = make_buffer(layer);
    }
    // The buffer goes first, while everything it points to is still alive. The URL handler is then
    // detached from the resources, because this body runs before the members are destroyed and the
    // handler would otherwise keep a pointer to a dead object.
    ~spelling_fixture() {
        buffer.reset();
        test_support::serve_res_urls(nullptr);
    }

    // Taking the layer as an argument lets a test add a second buffer that shares the loader and
    // the dictionaries but has its own settings.
    SP<TextBuffer> make_buffer(SP<settings> settings_layer) {
        return SP<TextBuffer>(new TextBuffer(std::move(settings_layer), &loader, nullptr, nullptr, &dictionaries));
    }
    void set(char const* key, value v) {
        layer->set(key, std::move(v));
        layer->notify_changed();
    }
    // Plain pointers in the buffer's own order, so that a test compares which checkers are used
    // and in what sequence.
    std::vector<SpellChecker*> in_use() const {
        std::vector<SpellChecker*> out;
        for (SP<SpellChecker> const& c : buffer->storage().spelling_dictionaries()) out.push_back(c.get());
        return out;
    }
    SpellChecker* checker(char const* path) { return dictionaries.get_checker(path).get(); }

    // Members are built from top to bottom and destroyed in reverse. The dictionaries take the
    // address of the resources and the buffer that of the loader and the dictionaries, so
    // reordering these lines could leave a pointer to something already destroyed.
    text_buffer_testing::core_ready core;
    test_support::scheme_test_loader resources;
    SyntaxLoader loader;
    DictionaryManager dictionaries{&resources};
    SP<settings> layer{new settings};
    SP<TextBuffer> buffer;
};

TEST(text_buffer_spelling, dictionaries_from_an_array_skip_those_that_do_not_load) {
    spelling_fixture f;
    // No dictionary was put at the middle path. It is dropped without ending the list, and the
    // other two keep their order.
    value_array paths{value("Packages/Dict/en.dic"), value("Packages/Dict/none.dic"), value("Packages/Dict/de.dic")};
    f.layer->set("dictionary", value(paths));
    f.layer->set("spell_check", value::make_bool(true));
    f.layer->set("spelling_selector", value("text"));
    f.layer->notify_changed();
    EXPECT_EQ(f.in_use(), (std::vector<SpellChecker*>{f.checker("Packages/Dict/en.dic"), f.checker("Packages/Dict/de.dic")}));
    EXPECT_EQ(f.buffer->storage().spelling_selector_source(), "text");
}

TEST(text_buffer_spelling, one_path_or_the_default) {
    spelling_fixture f;
    f.set("spell_check", value::make_bool(true));
    // Spell checking without a "dictionary" key uses this path. A single text value then replaces
    // it and is not added to it.
    EXPECT_EQ(f.in_use(), (std::vector<SpellChecker*>{f.checker("Packages/Language - English/en_US.dic")}));
    f.set("dictionary", value("Packages/Dict/de.dic"));
    EXPECT_EQ(f.in_use(), (std::vector<SpellChecker*>{f.checker("Packages/Dict/de.dic")}));
}

TEST(text_buffer_spelling, off_means_no_dictionaries) {
    spelling_fixture f;
    f.layer->set("dictionary", value("Packages/Dict/en.dic"));
    f.layer->set("spell_check", value::make_bool(true));
    f.layer->notify_changed();
    // The test stops here unless a dictionary is in use, because an empty list afterwards would
    // prove nothing.
    ASSERT_EQ(f.in_use().size(), 1u);
    f.set("spell_check", value::make_bool(false));
    EXPECT_TRUE(f.in_use().empty());
}

TEST(text_buffer_spelling, added_and_ignored_words_recheck_every_living_buffer) {
    spelling_fixture f;
    f.layer->set("dictionary", value("Packages/Dict/en.dic"));
    f.layer->set("spell_check", value::make_bool(true));
    f.layer->set("spelling_selector", value(""));
    f.layer->notify_changed();
    // The copied layer already holds the keys, so the second buffer reads them when it is made and
    // needs no notification.
    SP<TextBuffer> other = f.make_buffer(SP<settings>(new settings(*f.layer)));
    f.buffer->insert(0, u32("hello hallo zorblat"), true, true);
    other->insert(0, u32("zorblat hallo hallo"), true, true);
    // Only "hello" is in the dictionary, so the first text has two unknown words and the second
    // three, as a repeated word counts each time.
    EXPECT_EQ(f.buffer->storage().misspelled_count(), 2);
    EXPECT_EQ(other->storage().misspelled_count(), 3);
    int heard = 0;
    f.buffer->add_info_listener(&heard, [&] { ++heard; });

    f.dictionaries.add_word(U"hallo");
    // With "hallo" known, just "zorblat" is left in each buffer: the counts fall from 2 to 1 and
    // from 3 to 1. The listener hears of the recheck once, not once per word.
    EXPECT_EQ(f.buffer->storage().misspelled_count(), 1);
    EXPECT_EQ(other->storage().misspelled_count(), 1);
    EXPECT_EQ(heard, 1);

    // A buffer that is gone is no longer told.
    other.reset();
    f.dictionaries.ignore_word(U"zorblat");
    EXPECT_EQ(f.buffer->storage().misspelled_count(), 0);
    EXPECT_EQ(heard, 2);
    // The address of the counter identifies the listener. It is removed here because the lambda
    // refers to a local that is destroyed before the fixture and its buffer.
    f.buffer->remove_listeners(&heard);
}

TEST(text_buffer_info, name_scratch_encoding_and_line_endings_tell_the_info_listeners) {
    buffer_fixture f;
    int heard = 0;
    f.buffer->add_info_listener(&heard, [&] { ++heard; });
    f.buffer->set_name("a");
    EXPECT_EQ(heard, 1);
    f.buffer->set_scratch(true);
    // Setting the value it already has tells nobody, so the count rises by one for the two calls.
    f.buffer->set_scratch(true);
    EXPECT_EQ(heard, 2);
    f.buffer->set_encoding(1);
    EXPECT_EQ(heard, 3);
    f.buffer->set_line_endings(line_ending::CRLF);
    EXPECT_EQ(heard, 4);
    // The unsaved state is not part of what the info listeners are told, so the running count
    // stays at 4.
    f.buffer->set_unsaved(true);
    EXPECT_EQ(heard, 4);
    f.buffer->spelling_changed();
    EXPECT_EQ(heard, 5);
    f.buffer->remove_listeners(&heard);
}

}  // namespace
