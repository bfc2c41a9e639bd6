// Goto anything over a window's project folder: the files listed (open
// sheets once, binary and hidden files left out, folder names in front with
// several folders), the best match previewed as a transient sheet while
// typing, Return opening it as a tab, Escape putting back the starting
// sheet and selection, a location after the file text working on the
// previewed file (also when typed before the file loaded: its words, its
// symbols), and input starting with a trigger never listing files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/quick_panel/goto_anything_addon.h"
#include "app/quick_panel/goto_anything_overlay.h"
#include "app/quick_panel/goto_symbol_plugin.h"
#include "app/quick_panel/goto_word_plugin.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/utf_conversions.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/quick_panel/overlay_window_fixture.h"
#include "tests/support/json_values.h"
#include "ui/filter/filter_source.h"

namespace {

namespace fs = std::filesystem;

// Its first line's words are listed too.
constexpr char guide_text[] = "Notes on the guides\nof words, more guide words and guide-lines\n";

std::string numbered_lines(int count) {
    std::string lines;
    for (int i = 1; i <= count; ++i) lines += "line " + std::to_string(i) + " of text\n";
    return lines;
}

class goto_anything_files_threads : public overlay_testing::overlay_window_fixture {
protected:
    void SetUp() override {
        overlay_window_fixture::SetUp();
        // A skip in the base class ends just its own SetUp, so without this return the code below
        // would run on a window that was never set up.
        if (IsSkipped()) return;
        project = folder.path() + "/project";
        put("f.py", numbered_lines(200));
        put("src/main.cc", "int main() {}\n");
        put("src/util.cc", "// util\n");
        put("docs/guide.txt", guide_text);
        put("logo.png", "\x89PNG");
        put("build/util.o", "obj");
        put(".git/config", "[core]\n");
        start = open_text("start.txt", numbered_lines(50));
        ASSERT_NE(start, nullptr);
        overlay = find<goto_anything_overlay>("goto");
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(goto_addon, nullptr);
        // What the shipped preferences leave out of a folder.
        auto patterns = [](std::initializer_list<char const*> texts) {
            value_array list;
            for (char const* t : texts) list.push_back(value(std::string(t)));
            return value(std::move(list));
        };
        // Both settings are in place before the folder is added, so its very first scan runs with
        // them.
        window->window_settings()->set(substring("folder_exclude_patterns"), patterns({".git", "build"}));
        window->window_settings()->set(substring("binary_file_patterns"), patterns({"*.png"}));
        add_folder(project);
    }

    // write() takes a path relative to the test's folder, so the project's path is turned back
    // into one, and the folders on the way are made first.
    void put(std::string const& relative, std::string const& bytes) {
        fs::path const path = fs::path(project) / relative;
        fs::create_directories(path.parent_path());
        write(fs::relative(path, folder.path()).string(), bytes);
    }
    // The scan ends on the main work queue, so the queue is run until the addon reports it
    // finished; a list built earlier could lack files. A failed ASSERT in here leaves this helper,
    // not the test that called it.
    void add_folder(std::string const& path) {
        ASSERT_TRUE(window->folder_list()->add_folder(substring(path)));
        ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return goto_addon->folder_files().scanned(); }));
        drain();
    }
    // The whole text arrives as a single change, so "f.py:120:5" is never seen half typed.
    // Draining afterwards lets the overlay act on it before the test looks.
    void type(std::u32string const& t) {
        TextBuffer& b = *overlay->input()->current_view()->buffer;
        b.insert(b.size(), t, true, true);
        drain();
    }
    // `n` must not be more than the input holds, or the region would start before 0; passing the
    // buffer's size empties it.
    void erase_last(int64_t n) {
        TextBuffer& b = *overlay->input()->current_view()->buffer;
        SelectionRegion tail(b.size() - n, b.size());
        b.erase(tail);
        drain();
    }
    // All entries the list was built from, whatever is typed; the filtered rows are in files().
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (goto_file_entry const& e : overlay->file_entries().entries) out.push_back(e.display.str());
        return out;
    }
    // Empty when there is no file list yet as well as when no row is selected.
    std::string selected_display() {
        filter_source* rows = overlay->files();
        if (!rows || rows->selected_row() < 0) return "";
        return rows->entry_display_text(rows->entry_of_row(rows->selected_row())).str();
    }
    sheet_list::group& group() { return *window->sheet_list()->group_at(window->sheet_list()->active_group()); }
    // Empty when no file is being previewed.
    std::string transient_path() { return group().transient_sheet() ? group().transient_sheet()->file_name() : ""; }
    text_sheet* active_text() { return dynamic_cast<text_sheet*>(window->sheet_list()->active_sheet()); }
    bool shown() { return window->pane(0)->shown_overlay() == overlay; }
    // Row and column of the active text sheet's caret, from 0.
    std::pair<int64_t, int64_t> caret(text_sheet* s) {
        // Uses the `b` end of the first region. Typed locations count from 1, so "120:5" is
        // expected here as {119, 4}.
        auto const rc = s->buffer()->row_col(s->view()->selection().begin()->b);
        return {rc.row, rc.column};
    }
    // A null sheet gives false, so the result of a dynamic_cast can be passed unchecked, and the
    // ASSERT around this call then guards the uses after it.
    bool wait_loaded(text_sheet* s) {
        return s && run_until(&px_main_work_queue(), [s] { return !s->is_loading(); });
    }

    std::string project;
    text_sheet* start = nullptr;
    goto_anything_overlay* overlay = nullptr;
};

TEST_F(goto_anything_files_threads, lists_open_sheets_first_then_the_folders_text_files) {
    ASSERT_TRUE(window->show_overlay("goto", value()));
    std::vector<std::string> names = listed();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), display_path(substring(start->file_name()))) << "the open sheet comes first";
    // The first name is left in place, as its position is what was just checked; the order of the
    // folder's files is not part of this test, so they are sorted.
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()),
              (std::vector<std::string>{"docs/guide.txt", "f.py", "src/main.cc", "src/util.cc"}))
        << "binary, excluded and hidden files are left out";
    // One showing, one build of the list.
    EXPECT_EQ(overlay->file_list_builds(), 1);
}

TEST_F(goto_anything_files_threads, an_open_file_of_the_folder_is_listed_once_by_its_folder_path) {
    text_sheet* open = dynamic_cast<text_sheet*>(window->open_file(substring(project + "/src/main.cc"), -1, 0));
    ASSERT_TRUE(wait_loaded(open));
    ASSERT_TRUE(window->show_overlay("goto", value()));
    std::vector<std::string> const names = listed();
    // The file is known twice, as an open sheet and from the scan of the folder, and the two must
    // be merged under the folder's shorter path.
    EXPECT_EQ(std::count(names.begin(), names.end(), "src/main.cc"), 1);
    auto const found = std::find_if(overlay->file_entries().entries.begin(), overlay->file_entries().entries.end(),
                                    [](goto_file_entry const& e) { return e.display == substring("src/main.cc"); });
    ASSERT_NE(found, overlay->file_entries().entries.end());
    EXPECT_EQ(found->sheet.get(), open) << "the entry keeps its open sheet";
}

TEST_F(goto_anything_files_threads, with_two_folders_display_texts_start_with_the_folder_name) {
    std::string const other = folder.path() + "/other";
    fs::create_directories(other);
    write("other/notes.md", "notes\n");
    add_folder(other);
    ASSERT_TRUE(window->show_overlay("goto", value()));
    std::vector<std::string> const names_now = listed();
    // Skips the starting sheet, which comes first and is not in either folder. A set is compared,
    // so neither the order nor a doubled name is checked here.
    std::set<std::string> const all(names_now.begin() + 1, names_now.end());
    EXPECT_EQ(all, (std::set<std::string>{"project/docs/guide.txt", "project/f.py", "project/src/main.cc",
                                          "project/src/util.cc", "other/notes.md"}));
}

TEST_F(goto_anything_files_threads, typing_previews_the_best_file_and_escape_restores_the_start) {
    {
        SelectionSet& s = start->view()->edit_selection();
        s.clear();
        // A region of two characters away from the start, so putting it back can be told from a
        // caret merely reset to 0.
        s.add(SelectionRegion(7, 9));
    }
    SelectionSet const before = start->view()->selection();
    int64_t const tabs = group().tab_count();
    ASSERT_TRUE(window->show_overlay("goto", value()));
    // The letters need to appear in order, not side by side: "maincc" finds "src/main.cc" across
    // its dot.
    type(U"maincc");
    EXPECT_EQ(selected_display(), "src/main.cc");
    EXPECT_EQ(transient_path(), project + "/src/main.cc") << "previewed as a transient sheet";
    // A transient sheet is not counted as a tab, which is why the number stays the same here and
    // grows by one when the file is really opened.
    EXPECT_EQ(group().tab_count(), tabs);
    EXPECT_TRUE(shown()) << "the preview leaves the overlay open";
    // What follows a trigger in the input would now work on the previewed sheet.
    EXPECT_EQ(overlay->target(), group().transient_sheet());

    erase_last(overlay->input()->current_view()->buffer->size());
    type(U"guide");
    EXPECT_EQ(transient_path(), project + "/docs/guide.txt") << "more typing switches the preview";

    overlay->cancel();
    EXPECT_FALSE(shown());
    EXPECT_EQ(group().transient_sheet(), nullptr) << "the preview is gone";
    EXPECT_EQ(window->sheet_list()->active_sheet(), start);
    EXPECT_TRUE(start->view()->selection() == before);
    EXPECT_EQ(group().tab_count(), tabs);
}

TEST_F(goto_anything_files_threads, return_opens_the_previewed_file_as_a_tab) {
    int64_t const tabs = group().tab_count();
    ASSERT_TRUE(window->show_overlay("goto", value()));
    type(U"utilcc");
    ASSERT_EQ(selected_display(), "src/util.cc");
    overlay->select(false, false, false);
    EXPECT_FALSE(shown());
    // The count grows while the transient sheet goes away: the preview has become the tab and was
    // not left beside it.
    EXPECT_EQ(group().tab_count(), tabs + 1);
    EXPECT_EQ(group().transient_sheet(), nullptr);
    ASSERT_NE(active_text(), nullptr);
    EXPECT_EQ(active_text()->file_name(), project + "/src/util.cc");

    // The choice is remembered for the text typed.
    ASSERT_FALSE(goto_addon->state().selected_items.empty());
    // The text shown in the row is stored, not the full path.
    EXPECT_EQ(goto_addon->state().selected_items.at(0).value, "src/util.cc");
}

TEST_F(goto_anything_files_threads, a_file_and_a_line_and_column_open_there) {
    int64_t const tabs = group().tab_count();
    ASSERT_TRUE(window->show_overlay("goto", value()));
    type(U"f.py:120:5");
    auto* previewed = dynamic_cast<text_sheet*>(group().transient_sheet());
    ASSERT_TRUE(wait_loaded(previewed));
    // The location was typed while the file was still loading, so it can be applied only after the
    // load has ended and the queue has run.
    drain();
    EXPECT_EQ(previewed->file_name(), project + "/f.py");
    EXPECT_EQ(caret(previewed), (std::pair<int64_t, int64_t>{119, 4}));
    // Changing the line keeps the handler and the file and moves its caret.
    location_plugin* const handler = overlay->location();
    ASSERT_NE(handler, nullptr);
    // Takes away "120:5" and leaves "f.py:", so the file part and the trigger stay as they were
    // while the location is typed anew.
    erase_last(5);
    type(U"20:1");
    // The same pointer as before: a change after the trigger must not make a new handler, nor open
    // the file again.
    EXPECT_EQ(overlay->location(), handler);
    EXPECT_EQ(group().transient_sheet(), previewed);
    EXPECT_EQ(caret(previewed), (std::pair<int64_t, int64_t>{19, 0}));
    EXPECT_EQ(caret(start).first, 0) << "the starting sheet's caret stays";

    overlay->select(false, false, false);
    EXPECT_FALSE(shown());
    EXPECT_EQ(group().tab_count(), tabs + 1);
    // The tab is the very sheet that was previewed, so its caret comes along.
    ASSERT_EQ(active_text(), previewed);
    EXPECT_EQ(caret(previewed), (std::pair<int64_t, int64_t>{19, 0}));
}

TEST_F(goto_anything_files_threads, a_line_alone_moves_the_current_sheet_and_lists_no_files) {
    // The overlay opens with ":" already in its input, and the typed digits make it ":30", which
    // is row 29.
    ASSERT_TRUE(window->show_overlay("goto", test_support::json(R"({"text": ":"})")));
    type(U"30");
    EXPECT_EQ(caret(start).first, 29);
    EXPECT_EQ(overlay->file_list_builds(), 0) << "a trigger first never lists the project";
    // With no list built there are no rows either, so this stays null and helpers that use it must
    // allow for that.
    EXPECT_EQ(overlay->files(), nullptr);
    EXPECT_EQ(group().transient_sheet(), nullptr);
    overlay->select(false, false, false);
    EXPECT_EQ(caret(start).first, 29);
    EXPECT_EQ(overlay->file_list_builds(), 0);
}

TEST_F(goto_anything_files_threads, a_chosen_word_becomes_the_find_pattern) {
    ASSERT_TRUE(window->show_overlay("goto", value()));
    type(U"#text");
    auto* words = dynamic_cast<goto_word_plugin*>(overlay->location());
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(overlay->target(), start) << "no file text: the starting sheet";
    ASSERT_FALSE(find_texts.empty());
    EXPECT_EQ(find_texts.back(), "text");
    SelectionRegion const chosen = *start->view()->selection().begin();
    // Only the start of the selection is compared, by reading four bytes from there. Offsets in
    // the buffer can index the UTF-8 text because the text is plain ASCII.
    EXPECT_EQ(start->buffer()->text_utf8().substr(size_t(chosen.begin()), 4), "text");
}

TEST_F(goto_anything_files_threads, a_file_and_a_word_typed_at_once_list_the_files_words_once_it_loaded) {
    // The preview starts loading while the word part is already there.
    ASSERT_TRUE(window->show_overlay("goto", value()));
    // The part before "#" picks the file and the part after it the word, both named "guide" here,
    // so mixing them up would show in neither name but in the target and the selection.
    type(U"guide#guide");
    auto* previewed = dynamic_cast<text_sheet*>(group().transient_sheet());
    ASSERT_TRUE(wait_loaded(previewed));
    drain();
    ASSERT_EQ(previewed->file_name(), project + "/docs/guide.txt");
    auto* words = dynamic_cast<goto_word_plugin*>(overlay->location());
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(overlay->target(), previewed);
    // Words of three characters or more, a hyphen joining.
    std::set<std::string> expected;
    std::string const shown = guide_text;
    std::regex const word("[A-Za-z0-9_-]+");
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), word); it != std::sregex_iterator(); ++it) {
        // Drops "on" and "of" and leaves eight words: Notes, the, guides, words, more, guide, and,
        // guide-lines. "words" is in the text twice but in the set once.
        if (it->str().size() >= 3) expected.insert(it->str());
    }
    std::set<std::string> listed_words;
    for (int i = 0; i < words->words()->entry_count(); ++i)
        listed_words.insert(words->words()->entry_display_text(i).str());
    EXPECT_EQ(listed_words, expected);
    // The bare word is found whole, and it is the find pattern.
    std::smatch first;
    // "guides" in the first line doesn't count, as an "s" follows. The first whole "guide" starts
    // at 35, after the 20 characters of the first line and "of words, more ", so the selection
    // must be 35 to 40.
    ASSERT_TRUE(std::regex_search(shown, first, std::regex("\\bguide\\b")));
    SelectionRegion const chosen = *previewed->view()->selection().begin();
    EXPECT_EQ(chosen, SelectionRegion(int64_t(first.position(0)), int64_t(first.position(0) + 5)));
    ASSERT_FALSE(find_texts.empty());
    EXPECT_EQ(find_texts.back(), "guide");
}

TEST_F(goto_anything_files_threads, a_file_and_a_symbol_typed_at_once_list_the_files_symbols_and_follow_the_choice) {
    // Every word of a Python file is a symbol here.
    resources.touch("Packages/Python/Symbols.tmPreferences", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>scope</key><string>source.python word.fixture</string>
<key>settings</key><dict><key>showInSymbolList</key><string>1</string></dict></dict></plist>)");
    // The symbol rule was just added to the resources, so they are read again; without this the
    // file would have no symbols to list.
    text->meta_info->load();
    ASSERT_TRUE(window->show_overlay("goto", value()));
    // Nothing follows the "@", so the symbols are not filtered and can be compared with all the
    // words of the file.
    type(U"f.py@");
    auto* previewed = dynamic_cast<text_sheet*>(group().transient_sheet());
    ASSERT_TRUE(wait_loaded(previewed));
    drain();
    ASSERT_EQ(previewed->file_name(), project + "/f.py");
    auto* symbols = dynamic_cast<goto_symbol_plugin*>(overlay->location());
    ASSERT_NE(symbols, nullptr);
    std::string const shown = previewed->buffer()->text_utf8();
    std::vector<std::pair<int64_t, std::string>> expected;
    std::regex const word("\\w+");
    // Four words a line, such as "line", "1", "of" and "text", over 200 lines give 800 symbols.
    // They are gathered in the order of the text, so entry i of the list must be word i.
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), word); it != std::sregex_iterator(); ++it)
        expected.emplace_back(int64_t(it->position(0)), it->str());
    ASSERT_EQ(symbols->rows()->entry_count(), int(expected.size()));
    for (int i = 0; i < symbols->rows()->entry_count(); ++i)
        EXPECT_EQ(symbols->rows()->entry_display_text(i).str(), expected[size_t(i)].second) << i;

    // Moving the selection moves the previewed file's caret to the symbol.
    for (int step = 0; step < 3; ++step) {
        overlay->move(true);
        // The selected row is turned into its entry first, as `expected` is indexed by entry.
        int const entry = symbols->rows()->entry_of_row(symbols->rows()->selected_row());
        ASSERT_GE(entry, 0);
        auto const& [at, name] = expected[size_t(entry)];
        EXPECT_EQ(*previewed->view()->selection().begin(), SelectionRegion(at, at + int64_t(name.size())));
    }
    EXPECT_EQ(caret(start).first, 0) << "the starting sheet stays";
}

TEST_F(goto_anything_files_threads, return_before_the_file_loaded_chooses_the_symbol_or_word_once_it_has) {
    resources.touch("Packages/Python/Symbols.tmPreferences", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>scope</key><string>source.python word.fixture</string>
<key>settings</key><dict><key>showInSymbolList</key><string>1</string></dict></dict></plist>)");
    text->meta_info->load();
    struct choice {
        bool file_open_first;  // else the file part names it
        std::u32string typed;
        char const* file;
        char const* found;  // the text selected once loaded, as a whole word
    };
    // Two cases name the file themselves, once for a symbol and once for a word; the third works
    // on the file that is already the active sheet.
    choice const cases[] = {
        {false, U"f.py@120", "f.py", "120"},
        {false, U"guide#more", "docs/guide.txt", "more"},
        {true, U"@137", "f.py", "137"},
    };
    for (choice const& c : cases) {
        SCOPED_TRACE(convert_utf32_to_utf8(c.typed));
        std::string const path = project + "/" + c.file;
        // The load is not waited for, so the sheet is still loading when the symbol is chosen.
        if (c.file_open_first) window->open_file(substring(path), -1, 0);
        // Counted after the file was opened, so in that case choosing adds no further tab.
        int64_t const tabs = group().tab_count();
        ASSERT_TRUE(window->show_overlay("goto", value()));
        // Typed and chosen in one go: the main queue, which ends loads, does
        // not run in between.
        TextBuffer& input = *overlay->input()->current_view()->buffer;
        // The helper type() is not used because it drains the queue, which could end the load
        // before the choice is made.
        input.insert(0, c.typed, true, true);
        // Makes the overlay act on the text now, so that target() is already the named file.
        overlay->flush();
        auto* chosen = dynamic_cast<text_sheet*>(overlay->target());
        ASSERT_NE(chosen, nullptr);
        ASSERT_EQ(chosen->file_name(), path);
        // Without this the case could pass on a file that had loaded early, and the delayed choice
        // would not be tested.
        ASSERT_TRUE(chosen->is_loading());
        overlay->select(false, false, false);
        // The overlay closes at once although nothing can be selected yet; the choice has to
        // outlive it and be carried out after the load.
        EXPECT_FALSE(shown());
        EXPECT_EQ(group().tab_count(), tabs + (c.file_open_first ? 0 : 1)) << "the file is opened as a tab";

        ASSERT_TRUE(wait_loaded(chosen));
        drain();
        EXPECT_EQ(active_text(), chosen);
        std::string const loaded = chosen->buffer()->text_utf8();
        std::smatch first;
        // The first whole word is looked up in the loaded text, so the expected region follows
        // from the text: for "120" it is the number in row 119.
        ASSERT_TRUE(std::regex_search(loaded, first, std::regex(std::string("\\b") + c.found + "\\b")));
        ASSERT_EQ(chosen->view()->selection().size(), 1u);
        EXPECT_EQ(*chosen->view()->selection().begin(),
                  SelectionRegion(int64_t(first.position(0)), int64_t(first.position(0) + first.length(0))));
        // The first and the last case use the same file, so the sheet is closed to make the next
        // opening load it again.
        window->sheet_list()->close_sheet(chosen, 0);
        drain();
    }
    ASSERT_FALSE(find_texts.empty());
    // The last case chose a symbol after this word, and the pattern is still "more": choosing a
    // symbol leaves it alone.
    EXPECT_EQ(find_texts.back(), "more") << "the word chosen is the find pattern";
}

TEST_F(goto_anything_files_threads, a_long_list_is_shown_in_a_bounded_height_once_its_rows_are_measured) {
    constexpr int generated = 2000;
    fs::create_directories(folder.path() + "/many");
    for (int i = 0; i < generated; ++i) write("many/gen" + std::to_string(i) + ".txt", "");
    add_folder(folder.path() + "/many");
    // 2000 rows are far more than 700 units of height can show, so the list has to be cut to the
    // window and scrolled.
    window->set_frame({0, 0, 1000, 700});
    ASSERT_TRUE(window->show_overlay("goto", value()));
    type(U"gen");
    // At least, not exactly: the first folder's files are in the same list and may match too.
    ASSERT_GE(overlay->files()->row_count(), generated);
    // Laid out twice: the first pass measures the rows, the second sizes
    // the list by them.
    for (int pass = 0; pass < 2; ++pass) {
        window->layout_if_needed();
        drain();
    }
    rect const f = overlay->frame();
    EXPECT_GT(f.y1 - f.y0, 0);
    EXPECT_LE(f.y1 - f.y0, 700) << "the overlay is never longer than the window";
    // The size asked for keeps to the height offered, 500 here, and not just to the window's.
    EXPECT_LE(overlay->size_constraints(800, 500).preferred.y, 500);
    overlay->cancel();
}

TEST_F(goto_anything_files_threads, odd_file_names_are_listed_and_filtered_without_harm) {
    // A line feed inside a name, bytes that are no UTF-8, a name near the
    // file system's longest.
    std::string const odd[] = {"odd\nname.txt", "odd\xff\xfe.txt", std::string(250, 'o') + ".txt"};
    fs::create_directories(folder.path() + "/oddities");
    for (std::string const& name : odd) write("oddities/" + name, "odd\n");
    add_folder(folder.path() + "/oddities");
    ASSERT_TRUE(window->show_overlay("goto", value()));
    // With two folders the shown names begin with the folder's, and "oddities/" contains "odd".
    // That is how the long name, which has no "d" itself, is found as well.
    type(U"odd");
    ASSERT_NE(overlay->files(), nullptr);
    std::string shown_names;
    for (std::string const& n : listed()) shown_names += "[" + n + "]";
    EXPECT_GE(overlay->files()->row_count(), 3) << shown_names;
    // Making the control of each row puts the odd names through the display code too, not just
    // through the filter.
    for (int row = 0; row < overlay->files()->row_count(); ++row)
        EXPECT_NE(overlay->files()->create_row_control(row), nullptr);
    overlay->cancel();
    EXPECT_FALSE(shown());
}

TEST_F(goto_anything_files_threads, the_remembered_state_round_trips_through_the_window_state) {
    goto_addon->state().selected_items.add("mc", "src/main.cc");
    goto_addon->state().last_filter = "mc";
    value saved;
    goto_addon->save_state(&saved);
    value const* member = nullptr;
    ASSERT_TRUE(saved.find_member(substring("select_file"), &member));

    // A second addon starts without any remembered choice, so what it holds after loading can only
    // have come from `saved`.
    goto_anything_addon again(window->window_settings(), text.get(), *window, nullptr);
    again.load_state(saved);
    ASSERT_EQ(again.state().selected_items.size(), 1u);
    EXPECT_EQ(again.state().selected_items.at(0).value, "src/main.cc");

    // An older state under "select_in_project" is read when "select_file" is missing.
    value older;
    // The same saved value under the older name, with "select_file" left out, so the fallback is
    // what gets read.
    older.set_object()["select_in_project"] = *member;
    goto_anything_addon old(window->window_settings(), text.get(), *window, nullptr);
    old.load_state(older);
    EXPECT_EQ(old.state().selected_items.size(), 1u);
}

TEST_F(goto_anything_files_threads, a_folder_removed_after_listing_leaves_its_rows_and_crashes_nothing) {
    ASSERT_TRUE(window->show_overlay("goto", value()));
    std::size_t const count = listed().size();
    // The files vanish after their names were listed, so the preview and the choice below work on
    // a path that no longer exists. What is opened for it is not checked, just that the overlay
    // closes.
    fs::remove_all(project);
    for (int i = 0; i < 4; ++i) drain();
    EXPECT_EQ(listed().size(), count) << "the list of this showing stays";
    type(U"guide");
    overlay->select(false, false, false);
    EXPECT_FALSE(shown());
}

}  // namespace
