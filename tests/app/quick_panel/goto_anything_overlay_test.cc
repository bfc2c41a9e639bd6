// Goto anything over a text sheet: ":" and what follows move the caret as
// it is typed, Return keeps the place and hides, Escape puts the starting
// selection back; text before the trigger alone moves nothing. "#" lists the
// sheet's words and selects the chosen one's first occurrence, leaving what
// it searched (nothing when nothing was chosen) as the find pattern; a
// symbol list starts at the caret's symbol, selects the chosen one and
// shows each symbol's kind badge.

#include "app/quick_panel/goto_anything_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/quick_panel/goto_symbol_plugin.h"
#include "app/quick_panel/goto_word_plugin.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/filter/filter_label_control.h"
#include "ui/filter/filter_source.h"
#include "ui/label/label_control.h"
#include "tests/app/quick_panel/overlay_window_fixture.h"
#include "tests/support/json_values.h"

namespace {

// A window with one text sheet and goto anything's overlay, typed into as
// a user types.
class goto_overlay_fixture : public overlay_testing::overlay_window_fixture {
protected:
    // A failed ASSERT returns only from this helper, so a caller that goes on to use the sheet or
    // the overlay has to check HasFatalFailure itself.
    void open_sheet(char const* name, std::string const& text) {
        sheet = open_text(name, text);
        ASSERT_NE(sheet, nullptr);
        overlay = find<goto_anything_overlay>("goto");
        ASSERT_NE(overlay, nullptr);
    }
    void insert_typed(std::u32string const& t) {
        // Text goes in at the end of the input, so successive calls build on each other: ":" then
        // "12" then "0:3" leaves ":120:3".
        TextBuffer& b = *overlay->input()->current_view()->buffer;
        b.insert(b.size(), t, true, true);
    }
    void type(std::u32string const& t) {
        insert_typed(t);
        // Running the queue lets the overlay react to the new text before the test looks at the
        // result.
        drain();
    }
    // Types without running the main queue, which would let a loading file
    // finish.
    void type_while_loading(std::u32string const& t) {
        insert_typed(t);
        // Called directly, this makes the overlay take in the text that the queue would otherwise
        // have brought to it.
        overlay->update();
    }
    // The key goes to the overlay's own handler, and the result tells whether the overlay took it.
    bool press_enter() {
        input_event enter;
        enter.kind = input_event_kind::key;
        enter.data.key.pressed = 1;
        enter.data.key.key = key_codes::enter;
        return overlay->pre_handle_input(enter);
    }

    // Both pointers are null until open_sheet sets them.
    text_sheet* sheet = nullptr;
    goto_anything_overlay* overlay = nullptr;
};

class goto_anything_overlay_threads : public goto_overlay_fixture {
protected:
    void SetUp() override {
        overlay_window_fixture::SetUp();
        if (IsSkipped()) return;
        std::string lines;
        // Line n reads "line n" and sits on row n - 1, since rows count from zero.
        for (int i = 1; i <= 200; ++i) lines += "line " + std::to_string(i) + "\n";
        open_sheet("f.txt", lines);
    }

    int64_t caret_row() { return sheet->buffer()->row_col(sheet->view()->selection().begin()->b).row; }
    int64_t caret_column() { return sheet->buffer()->row_col(sheet->view()->selection().begin()->b).column; }
    bool shown() { return window->pane(0)->shown_overlay() == overlay; }
};

TEST_F(goto_anything_overlay_threads, a_colon_and_a_number_move_the_caret_and_return_keeps_it) {
    // The "text" argument puts the trigger into the input, so the digits typed next follow it.
    ASSERT_TRUE(window->show_overlay("goto", test_support::json(R"({"overlay": "goto", "text": ":"})")));
    ASSERT_TRUE(shown());
    EXPECT_EQ(overlay->input()->current_view()->buffer->text_utf8(), ":");
    type(U"12");
    EXPECT_EQ(caret_row(), 11);
    type(U"0:3");
    EXPECT_EQ(caret_row(), 119);
    EXPECT_EQ(caret_column(), 2);

    EXPECT_TRUE(press_enter());
    EXPECT_FALSE(shown());
    // Hiding after Return must not restore the selection from before the overlay was shown.
    EXPECT_EQ(caret_row(), 119);
}

TEST_F(goto_anything_overlay_threads, escape_puts_the_starting_selection_back) {
    ASSERT_EQ(caret_row(), 0);
    ASSERT_TRUE(window->show_overlay("goto", value()));
    type(U"f.txt");
    EXPECT_EQ(caret_row(), 0) << "a file text alone moves nothing";
    EXPECT_EQ(overlay->location(), nullptr);
    // The input reads "f.txt:150": the file text stays in front, and the part from the colon on is
    // what moves the caret.
    type(U":150");
    ASSERT_EQ(caret_row(), 149);
    // Hiding by the command, without Return before it, is the Escape case: the caret goes back to
    // row 0.
    ASSERT_TRUE(window->pane(0)->run_command(substring("hide_overlay"), value(), nullptr));
    EXPECT_FALSE(shown());
    EXPECT_EQ(caret_row(), 0);

    // Shown again it starts empty.
    ASSERT_TRUE(window->show_overlay("goto", value()));
    EXPECT_EQ(overlay->input()->current_view()->buffer->text_utf8(), "");
    EXPECT_EQ(overlay->location(), nullptr);
}

// A line typed while the file still loads is moved to once it has loaded:
// after Return, and never after Escape.
TEST_F(goto_anything_overlay_threads, a_line_typed_during_the_load_lands_after_return_and_never_after_escape) {
    std::string lines;
    for (int i = 1; i <= 200; ++i) lines += std::to_string(i) + "\n";
    struct {
        bool escape;
        // The row the caret must end on: ":50" is row 49 after Return, and the starting row 0
        // after Escape.
        int64_t row;
    } const cases[] = {{false, 49}, {true, 0}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.escape ? "escape" : "return");
        // Each case gets its own file, so the second one really loads instead of finding a sheet
        // that is already loaded.
        std::string const name = c.escape ? "escape.txt" : "return.txt";
        auto* loading = dynamic_cast<text_sheet*>(window->open_file(write(name, lines), -1, 0));
        ASSERT_NE(loading, nullptr);
        ASSERT_TRUE(loading->is_loading());
        ASSERT_TRUE(window->show_overlay("goto", test_support::json(R"({"overlay": "goto", "text": ":"})")));
        type_while_loading(U"5");
        // The input passes through ":5" on its way to ":50"; the final row 49 shows that the later
        // text wins over the earlier one.
        type_while_loading(U"0");
        ASSERT_TRUE(loading->is_loading()) << "the case needs the keys before the load";
        if (c.escape) {
            ASSERT_TRUE(window->pane(0)->run_command(substring("hide_overlay"), value(), nullptr));
        } else {
            EXPECT_TRUE(press_enter());
        }
        EXPECT_FALSE(shown());
        // The overlay is already hidden when the load finishes, so a move that still happens must
        // come from what was kept at Return.
        ASSERT_TRUE(run_until(&px_main_work_queue(), [loading] { return !loading->is_loading(); }));
        drain();
        // The caret is read from the loading sheet, because the sheet member still points to
        // f.txt.
        EXPECT_EQ(loading->buffer()->row_col(loading->view()->selection().begin()->b).row, c.row);
    }
}

// Opens a small text in which "gamma" stands inside "gammas", after a hyphen and alone, and shows
// the overlay with an empty input, so that each test types its own trigger.
class goto_location_list_threads : public goto_overlay_fixture {
protected:
    void SetUp() override {
        overlay_window_fixture::SetUp();
        if (IsSkipped()) return;
        open_sheet("w.txt", "go gammas here\nalpha beta-gamma\nzz gamma end\n");
        // The ASSERTs in open_sheet leave only that helper; this stops SetUp from going on without
        // a sheet or an overlay.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(window->show_overlay("goto", value()));
    }
    std::string selected_text() {
        SelectionRegion const r = *sheet->view()->selection().begin();
        return convert_utf32_to_utf8(sheet->buffer()->substr(r));
    }
    // An offset into the whole text, comparable with a match position in the UTF-8 copy because
    // the text is plain ASCII.
    int64_t selected_start() { return sheet->view()->selection().begin()->begin(); }
};

TEST_F(goto_location_list_threads, the_list_holds_words_of_three_characters_or_more_and_typing_selects_a_whole_word) {
    type(U"#");
    auto* words = dynamic_cast<goto_word_plugin*>(overlay->location());
    ASSERT_NE(words, nullptr);
    std::vector<std::string> listed;
    for (int i = 0; i < words->words()->entry_count(); ++i)
        listed.push_back(words->words()->entry_display_text(i).str());
    // Sorted because the test checks which words are listed, not their order.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"alpha", "beta-gamma", "end", "gamma", "gammas", "here"}))
        << "two-letter words are left out; a hyphen joins";
    EXPECT_EQ(sheet->view()->selection().begin()->empty(), true) << "an empty filter chooses nothing";

    type(U"gamma");
    // "gamma" is part of three listed words, so the test does not fix which one is chosen; it
    // reads the choice and checks the selection against it.
    ASSERT_GE(words->words()->selected_row(), 0);
    std::string const chosen =
        words->words()->entry_display_text(words->words()->entry_of_row(words->words()->selected_row())).str();
    EXPECT_EQ(selected_text(), chosen);
    // A bare word is found whole: the first match of \b word \b, never
    // the start of "gammas".
    std::string const all = sheet->buffer()->text_utf8();
    std::smatch first;
    // If "gamma" is chosen, offset 3 fails because an "s" follows, and the first match is at 26,
    // after the hyphen of "beta-gamma".
    ASSERT_TRUE(std::regex_search(all, first, std::regex("\\b" + chosen + "\\b")));
    EXPECT_EQ(selected_start(), int64_t(first.position(0)));
}

TEST_F(goto_location_list_threads, spaces_typed_around_a_word_are_searched_with_it) {
    type(U"#end ");
    auto* words = dynamic_cast<goto_word_plugin*>(overlay->location());
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->search_text(), U"end ");
    // "end" is followed by a line feed, not a space: nothing is found and
    // the selection stays.
    EXPECT_TRUE(sheet->view()->selection().begin()->empty());
    // Given to the list directly, without the trigger or the overlay's input. The space before
    // "here" is at offset 9 and belongs to the selection.
    words->set_text(substring(" here"));
    EXPECT_EQ(words->search_text(), U" here");
    EXPECT_EQ(selected_text(), " here");
}

TEST_F(goto_location_list_threads, the_find_pattern_follows_each_choice_and_empties_with_none) {
    // Each step edits the input after "#": what goto word then leaves as
    // the find pattern.
    struct step {
        std::u32string typed;
        std::string pattern;
    };
    // " alpha " does not occur in the sheet, where a line feed comes before "alpha", yet it is
    // still left as the pattern: the pattern follows the chosen word and not whether the search
    // finds it.
    step const steps[] = {
        {U"#alpha", "alpha"},
        {U"#", ""},           // nothing chosen: the pattern empties
        {U"# alpha ", " alpha "},
        {U"#zzzz", ""},       // nothing matches
    };
    for (step const& s : steps) {
        SCOPED_TRACE(convert_utf32_to_utf8(s.typed));
        TextBuffer& b = *overlay->input()->current_view()->buffer;
        SelectionRegion all(0, b.size());
        // Typing only appends, so the text of the step before has to go first. In the first round
        // the input is already empty.
        if (!all.empty()) b.erase(all);
        // Cleared so that the last entry can only come from this step; the check below then also
        // proves that an empty pattern is really handed over and not just skipped.
        find_texts.clear();
        type(s.typed);
        ASSERT_FALSE(find_texts.empty());
        EXPECT_EQ(find_texts.back(), s.pattern);
    }
}

TEST_F(goto_location_list_threads, a_symbol_list_chooses_the_symbol_at_the_caret_and_selects_the_chosen_one) {
    // "go gammas here\nalpha beta-gamma\nzz gamma end\n" with three symbols.
    std::string const all = sheet->buffer()->text_utf8();
    // Makes a symbol that starts where the second text is first found and is as long as its name:
    // "alpha" gives offsets 15 to 20.
    auto symbol = [&all](char const* name, char const* at) {
        symbol_region s;
        s.name = name;
        int64_t const start = int64_t(all.find(at));
        s.region = SelectionRegion(start, start + int64_t(std::string(name).size()));
        return s;
    };
    // The symbols are in text order, starting at offsets 3, 15 and 32.
    std::vector<symbol_region> const symbols = {symbol("gammas", "gammas"), symbol("alpha", "alpha"),
                                                symbol("gamma", "zz gamma")};
    // Reads the selection anew at each call, since every step below may change it.
    auto selected = [this] { return *sheet->view()->selection().begin(); };
    {
        // The caret inside "alpha beta-gamma": alpha is the symbol at or before it.
        SelectionSet& caret = sheet->view()->edit_selection();
        caret.clear();
        int64_t const inside = int64_t(all.find("beta"));
        caret.add(SelectionRegion(inside, inside));
    }
    goto_symbol_plugin list(sheet, nullptr, symbols);
    // The caret is at offset 21. Of the starts 3, 15 and 32, the last one not past it is 15, entry
    // 1.
    EXPECT_EQ(list.caret_symbol(), 1);
    // Unlike the word list, an empty filter here does choose something: the caret's symbol.
    list.set_text(substring(""));
    EXPECT_EQ(selected(), symbols[1].region);

    list.set_text(substring("gam"));
    // Rows are what the filter leaves, in its own order, so a row has to be mapped to its entry
    // before it can index symbols.
    int const first = list.rows()->entry_of_row(list.rows()->selected_row());
    EXPECT_EQ(selected(), symbols[static_cast<std::size_t>(first)].region) << "the best match is selected";
    // A row moved to stays chosen while it still matches.
    list.move(true);
    int const moved = list.rows()->entry_of_row(list.rows()->selected_row());
    // If the move had not changed the entry, the next check could not tell a kept choice from the
    // best match.
    ASSERT_NE(moved, first);
    list.set_text(substring("gamm"));
    EXPECT_EQ(list.rows()->entry_of_row(list.rows()->selected_row()), moved);
    EXPECT_EQ(selected(), symbols[static_cast<std::size_t>(moved)].region);

    // In command mode only the symbol's start.
    sheet->view()->get_settings()->set(substring("command_mode"), value::make_bool(true));
    list.set_text(substring("alpha"));
    // The expected region is empty, with both ends at offset 15 where "alpha" starts.
    EXPECT_EQ(selected(), SelectionRegion(symbols[1].region.a, symbols[1].region.a));
}

TEST_F(goto_location_list_threads, symbol_rows_carry_the_badge_of_their_kind) {
    struct badge_case {
        symbol_kind kind;
        // Zero stands for a symbol without a letter; its badge is expected to have neither text
        // nor tool tip.
        uint8_t letter;
        char const* shown;  // the badge's text
        char const* tool_tip;
        char const* row_class;
    };
    badge_case const cases[] = {
        {symbol_kind::function, 'f', "f", "Function", "kind_container kind_function"},
        {symbol_kind::type, 't', "t", "Type", "kind_container kind_type"},
        {symbol_kind::namespace_, 'x', "x", "Namespace", "kind_container kind_namespace"},  // the symbol's own letter
        {symbol_kind::ambiguous, 0, "", "", "kind_container kind_ambiguous"},
        {symbol_kind::color_bluish, 0, "", "", "kind_container kind_color_bluish"},
    };
    std::vector<symbol_region> symbols;
    for (badge_case const& c : cases) {
        symbol_region s;
        // The names run from "symbol0" to "symbol4", so the filter "symbol" keeps them all and an
        // entry's index is also its index in cases.
        s.name = "symbol" + std::to_string(symbols.size());
        s.region = SelectionRegion(int64_t(symbols.size()), int64_t(symbols.size()) + 1);
        s.kind = c.kind;
        s.letter = c.letter;
        symbols.push_back(s);
    }
    goto_symbol_plugin list(sheet, nullptr, symbols);
    list.set_text(substring("symbol"));
    ASSERT_EQ(list.rows()->row_count(), int(std::size(cases)));
    for (int row = 0; row < list.rows()->row_count(); ++row) {
        // The filter may order the rows differently from cases, so the expected values are looked
        // up by entry and not by row.
        int const entry = list.rows()->entry_of_row(row);
        badge_case const& c = cases[size_t(entry)];
        SCOPED_TRACE(symbols[size_t(entry)].name);
        // Holds the row while the raw pointers below walk through its children.
        SP<control> line = list.rows()->create_row_control(row);
        ASSERT_NE(line, nullptr);
        // The row's first child is the box that carries the kind's classes, with the badge label
        // inside it; the box next to it holds the name.
        control* badge_box = line->first_child();
        ASSERT_NE(badge_box, nullptr);
        EXPECT_EQ(badge_box->theme_classes().to_string(), c.row_class);
        auto* badge = dynamic_cast<label_control*>(badge_box->first_child());
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->text(), c.shown);
        EXPECT_EQ(badge->tool_tip(), c.tool_tip);
        ASSERT_NE(badge_box->next_sibling(), nullptr);
        auto* name = dynamic_cast<filter_label_control*>(badge_box->next_sibling()->first_child());
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), symbols[size_t(entry)].name);
    }
}

TEST_F(goto_location_list_threads, a_sheet_without_symbols_gives_an_empty_list) {
    // The trigger alone brings up the symbol list even though there is nothing to put in it.
    type(U"@");
    auto* symbols = dynamic_cast<goto_symbol_plugin*>(overlay->location());
    ASSERT_NE(symbols, nullptr);
    EXPECT_EQ(symbols->rows()->row_count(), 0) << "plain text lists no symbols";
    // Filtering the empty list must neither add rows nor touch the selection.
    type(U"abc");
    EXPECT_EQ(symbols->rows()->row_count(), 0);
    EXPECT_TRUE(sheet->view()->selection().begin()->empty());
}

}  // namespace
