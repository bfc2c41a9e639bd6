// Find in files through a real window: the Find Results sheet made on the
// first search and reused by the next, or the output panel emptied for each
// search, the results written into it, and a running search cancelled by a
// newer one or by closing the sheet.

#include <gtest/gtest.h>

#include <string>

#include "app/find/find_addon.h"
#include "app/find/find_in_files/find_in_files_search.h"
#include "app/find/find_in_files/window_search_locations.h"
#include "app/window/panels/output_panel.h"
#include "tandril/text/token/buffer/region_entry.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "tests/app/window/window_fixture.h"
#include "tests/file_search/run_search.h"

namespace {

// Searches are started with find_all on a real window and finish on the main work queue, so a test
// must pump that queue before it reads the finished results. The fixture builds the window with
// the find add-on and keeps one find_in_files_search for the whole test, which lets a second
// find_all meet what the first left behind. The last argument of find_all picks the target: true
// for the Find Results sheet, false for the output panel. Files written to the fixture's folder
// fix the counts that the expected headers and footers spell out.
bool ends_with(std::string const& text, std::string const& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<SP<app_addon>> with_find_addon(app_window& window) { return {make_find_addon(window)}; }

class find_in_files_search_threads : public window_test::window_fixture {
protected:
    void SetUp() override {
        window_fixture::SetUp();
        // A skip in the base SetUp returns only from the base function, so without this check the
        // rest would run on a fixture that was not set up.
        if (IsSkipped()) return;
        file_search_test::ensure_task_pool();
        window = new_window(addon_factory(&with_find_addon));
        drain();
        search = std::make_unique<find_in_files_search>(*window);
    }
    // The search was built on *window, so it goes before the base fixture's members do. After a
    // skipped SetUp the pointer is still null and reset does nothing.
    void TearDown() override { search.reset(); }

    // Case sensitivity shows up in the headers as "(case sensitive)", and with context off only
    // the matching lines are written under a file's name.
    search_request request(char const* where) const {
        search_request r;
        r.where = where;
        r.pattern = U"needle";
        r.case_sensitive = true;
        r.show_context = false;
        return r;
    }
    // A fatal assertion in a helper returns from the helper alone, so after a timeout the calling
    // test still goes on to its own checks.
    void wait_for_the_end() {
        ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return !search->is_searching(); }));
    }
    // The list is read afresh on each call, so it follows sheets being made and closed. The
    // pointers are borrowed from the window, and the unchecked cast relies on
    // is_find_results_sheet accepting text sheets only.
    std::vector<text_sheet*> results_sheets() const {
        std::vector<text_sheet*> out;
        for (SP<sheet> const& s : window->sheet_list()->all_sheets())
            if (is_find_results_sheet(s.get())) out.push_back(static_cast<text_sheet*>(s.get()));
        return out;
    }
    // Counting from 1000 keeps the names equally long: 150 files run from many1000.txt to
    // many1149.txt. Tests exclude many1000.txt by name, so the numbering must keep starting there.
    void write_many(int count) {
        for (int i = 0; i < count; ++i) write("many" + std::to_string(1000 + i) + ".txt", "a needle\n");
    }

    std::unique_ptr<find_in_files_search> search;
};

TEST_F(find_in_files_search_threads, results_go_to_one_find_results_sheet_that_later_searches_reuse) {
    write("a.txt", "one needle\n");
    std::string const where = folder.path();
    search->find_all(request(where.c_str()), search_settings(), false, true);
    EXPECT_TRUE(search->is_searching());
    wait_for_the_end();
    ASSERT_EQ(results_sheets().size(), 1u);
    text_sheet* const results = results_sheets()[0];
    // The whole text is compared, so spacing, the line number's indent and the singular forms "1
    // file" and "1 match in 1 file" all count.
    std::string const first = "Searching 1 file for \"needle\" (case sensitive)\n\n" + folder.path() +
                              "/a.txt:\n    1: one needle\n\n1 match in 1 file\n";
    EXPECT_EQ(results->buffer()->text_utf8(), first);
    EXPECT_EQ(window->result_sheet(), results);

    // A second matching file makes the next header and footer differ from the first ones, so old
    // text can't pass for new.
    write("b.txt", "needle two\n");
    search->find_all(request(where.c_str()), search_settings(), false, true);
    wait_for_the_end();
    ASSERT_EQ(results_sheets().size(), 1u);
    std::string const text = results->buffer()->text_utf8();
    std::string const second_header = "Searching 2 files for \"needle\" (case sensitive)\n\n";
    // The first results must stay untouched, followed by two newlines; the second header then
    // starts at first.size() + 2.
    ASSERT_EQ(text.substr(0, first.size() + 2), first + "\n\n");
    EXPECT_EQ(text.substr(first.size() + 2, second_header.size()), second_header);
    EXPECT_TRUE(ends_with(text, "\n\n2 matches across 2 files\n")) << text;
    // The caret went to the start of the new header.
    ASSERT_EQ(results->view()->selection().size(), 1u);
    EXPECT_EQ(results->view()->selection()[0].b, int64_t(first.size() + 2));
}

TEST_F(find_in_files_search_threads, without_use_buffer_each_search_writes_the_emptied_output_panel) {
    write("a.txt", "one needle\n");
    // b.txt has no match but is still searched, so the first step counts 2 files and the second,
    // which excludes a.txt, counts 1.
    ASSERT_NE(open_text("b.txt", "no match\n"), nullptr);
    std::string const where = folder.path();
    struct step {
        char const* where_suffix;
        // Null marks the step without matches, whose text after the header is just "0 matches",
        // with no path and no final newline.
        char const* expected;  // after the folder's path
    };
    // The second search's text replaces the first's, with no empty lines before.
    step const steps[] = {
        {"", "/a.txt:\n    1: one needle\n\n1 match in 1 file\n"},
        {", -a.txt", nullptr},
    };
    for (step const& st : steps) {
        SCOPED_TRACE(st.where_suffix);
        // The joined string is a temporary that lives until the end of this statement, so the
        // pointer is valid throughout the find_all call.
        search->find_all(request((where + st.where_suffix).c_str()), search_settings(), false, false);
        wait_for_the_end();
        // The cast gives null both for a missing panel and for one of another kind, and the next
        // check catches either.
        auto* const panel = dynamic_cast<output_panel*>(window->find_panel("output.find_results"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(window->active_panel(), panel);
        EXPECT_TRUE(results_sheets().empty());
        TextBufferView& view = *panel->output_view()->current_view();
        std::string const files = st.expected ? "2 files" : "1 file";
        std::string const expected = "Searching " + files + " for \"needle\" (case sensitive)\n\n" +
                                     (st.expected ? folder.path() + st.expected : std::string("0 matches"));
        EXPECT_EQ(view.buffer->text_utf8(), expected);
        // Results open from it.
        EXPECT_EQ(window->result_view(), static_cast<control*>(panel->output_view()));
        value const* const regex = view.get_settings()->get("result_file_regex");
        ASSERT_NE(regex, nullptr);
        // The pattern takes a line that starts with neither space nor tab and ends in a colon, and
        // captures what precedes the colon. "/a.txt:" with its folder matches, while "    1: one
        // needle" and the footer do not.
        EXPECT_EQ(regex->as_string(), "^([^ \t].*):$");
        // The match is highlighted where it is written.
        region_entry const& marks = view.regions()[region_key_match];
        std::vector<std::string> marked;
        for (size_t i = 0; i < marks.regions.size(); ++i) marked.push_back(view.buffer->substr_utf8(marks.regions[i]));
        // In the second step the list must be empty, so the first search's mark may not outlive
        // the text it was on.
        EXPECT_EQ(marked, st.expected ? std::vector<std::string>{"needle"} : std::vector<std::string>{});
    }
}

TEST_F(find_in_files_search_threads, a_search_into_the_output_panel_is_cancelled_by_the_next) {
    write_many(150);
    std::string const where = folder.path();
    search->find_all(request(where.c_str()), search_settings(), false, false);
    search_spec* const first = search->running_search();
    ASSERT_NE(first, nullptr);
    // Nothing pumps the queue between the two calls, so the first search has had no chance to
    // finish there. Excluding one file makes the second's count 149, which tells its output from
    // the first's 150.
    search->find_all(request((where + ", -many1000.txt").c_str()), search_settings(), false, false);
    wait_for_the_end();
    auto* const panel = dynamic_cast<output_panel*>(window->find_panel("output.find_results"));
    ASSERT_NE(panel, nullptr);
    std::string const text = panel->output_view()->current_view()->buffer->text_utf8();
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("Searching 149 files", 0), 0u) << text.substr(0, 200);
    EXPECT_TRUE(ends_with(text, "\n\n149 matches across 149 files\n"));
    // The first and last occurrence being the same means that there is exactly one header.
    EXPECT_EQ(text.find("Searching"), text.rfind("Searching"));
}

TEST_F(find_in_files_search_threads, unsaved_buffers_are_searched_under_their_names_and_texts) {
    auto* untitled = dynamic_cast<text_sheet*>(window->new_file(-1, 0));
    ASSERT_NE(untitled, nullptr);
    untitled->buffer()->insert(0, U"an unsaved needle", false, false);
    text_sheet* const saved = open_text("on_disk.txt", "no match on disk\n");
    ASSERT_NE(saved, nullptr);
    // The edit changes the buffer and not the file, whose text has no "needle", so a hit can come
    // only from the unsaved text.
    saved->buffer()->insert(0, U"needle typed, ", false, false);
    search->find_all(request("<open files>"), search_settings(), false, true);
    wait_for_the_end();
    std::string const text = results_sheets().at(0)->buffer()->text_utf8();
    // An untitled buffer has no path, so its results are headed by a name made from the buffer's
    // id.
    std::string const name = "<untitled " + std::to_string(untitled->buffer()->id()) + ">";
    EXPECT_NE(text.find("\n" + name + ":\n    1: an unsaved needle\n"), std::string::npos) << text;
    EXPECT_NE(text.find(folder.path() + "/on_disk.txt:\n    1: needle typed, no match on disk\n"), std::string::npos)
        << text;
    EXPECT_TRUE(ends_with(text, "2 matches across 2 files\n"));
}

TEST_F(find_in_files_search_threads, a_newer_search_cancels_the_running_one_and_owns_the_sheet) {
    // Enough files that the first search still runs when the second starts,
    // few enough for the sanitizer builds' slower results sheet.
    write_many(150);
    std::string const where = folder.path();
    search->find_all(request(where.c_str()), search_settings(), false, true);
    search_spec* const first = search->running_search();
    search->find_all(request((where + ", -many1000.txt").c_str()), search_settings(), false, true);
    // The old pointer is compared but never dereferenced, since the search it named may be gone by
    // now.
    EXPECT_NE(search->running_search(), first);
    wait_for_the_end();
    std::string const text = results_sheets().at(0)->buffer()->text_utf8();
    // The first search's late pieces were dropped: one footer, the second's.
    EXPECT_TRUE(ends_with(text, "\n\n149 matches across 149 files\n"));
    // " across " stands only in a footer for several files, so one occurrence means one footer.
    EXPECT_EQ(text.find(" across "), text.rfind(" across "));
}

TEST_F(find_in_files_search_threads, closing_the_results_sheet_cancels_the_search) {
    write_many(600);
    search->find_all(request(folder.path().c_str()), search_settings(), false, true);
    ASSERT_TRUE(search->is_searching());
    ASSERT_EQ(results_sheets().size(), 1u);
    bool closed = false;
    window->close_sheet(results_sheets()[0], [&closed](bool done) { closed = done; });
    // The callback has to run before close_sheet returns for this to hold, which is also why it
    // can capture a local by reference.
    EXPECT_TRUE(closed);
    // This is checked before the queue is pumped: closing must end the search itself and not leave
    // that to later work.
    EXPECT_FALSE(search->is_searching());
    // Late pieces of the cancelled search get their turn here and must not bring a results sheet
    // back.
    drain();
    EXPECT_TRUE(results_sheets().empty());
}

TEST_F(find_in_files_search_threads, cancel_search_forgets_the_search) {
    write_many(100);
    search->find_all(request(folder.path().c_str()), search_settings(), false, true);
    search->cancel_search();
    // is_searching turns false at once, although the workers may still be stopping, so it can't be
    // used to wait for the "Cancelled!" line.
    EXPECT_FALSE(search->is_searching());
    // Whatever was written before, the search ends as cancelled once its
    // workers have stopped, which under load takes more than a few turns.
    ASSERT_EQ(results_sheets().size(), 1u);
    TextBuffer* const results = results_sheets()[0]->buffer();
    EXPECT_TRUE(run_until(&px_main_work_queue(),
                          [&] { return results->text_utf8().find("Cancelled!\n") != std::string::npos; }))
        << results->text_utf8();
}

}  // namespace
