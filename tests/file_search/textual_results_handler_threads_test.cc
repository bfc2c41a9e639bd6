// The Find Results text of whole searches over a fixture: header, error
// blocks, context lines with gap markers, skip markers on long lines, and
// the footer's totals and limits; every region written with a piece covers
// the match in the written text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "file_search/textual_results_handler.h"
#include "tests/file_search/run_search.h"
#include "tests/support/file_texts.h"
#include "tests/support/temporary_folder.h"

namespace {

using test_support::write_whole;

// What the sink was given: the whole text and its regions in it.
struct results_view {
    std::u32string text;
    // Offsets count UTF-32 characters from the start of text, not from the start of the piece they
    // arrived with.
    std::vector<SelectionRegion> regions;
    int finished_calls = 0;
};

// Runs the search with a textual handler writing into *view; the handler
// releases the search record.
void run_textual(std::unique_ptr<search_spec> owned, results_view* view, bool suppress_errors = false) {
    // The raw pointer is taken before owned is moved into the handler, because run_search_with
    // still needs the record after the move.
    search_spec* const spec = owned.get();
    auto* handler = new textual_results_handler(
        [view](std::u32string const& piece, std::vector<SelectionRegion> const& regions, search_spec const&) {
            // A region arrives relative to its own piece, so it is shifted by the length written
            // so far: with 100 characters already in text, a region from 4 to 10 becomes 104 to
            // 110. The shift has to happen before the piece is appended, or each offset would be
            // too large by the piece's length.
            for (SelectionRegion const& r : regions)
                view->regions.emplace_back(r.a + int64_t(view->text.size()), r.b + int64_t(view->text.size()));
            view->text += piece;
        },
        [view](search_spec const&) { ++view->finished_calls; }, std::move(owned), suppress_errors);
    file_search_test::run_search_with(spec, handler);
}

std::string utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }

class find_results_text_threads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        std::string a;
        for (int i = 1; i <= 50; ++i) {
            a += "line " + std::to_string(i);
            if (i == 7) a += " needle";
            if (i == 42) a += " needle here";
            a += "\n";
        }
        write_whole(tmp.path() + "/a.txt", a);
        // The first line has 300 characters before the match and 194 after it, so a context of 100
        // hides 200 and 94. The other two lines hold no match and would keep 100 characters at
        // each end, hiding 32 of 232 and 30 of 230. The marker inside a line is itself 31
        // characters long, so hiding 30 would not shorten the line, and the last one is expected
        // whole.
        write_whole(tmp.path() + "/long.txt", std::string(300, 'a') + "needle" + std::string(194, 'b') + "\n" +
                                                  std::string(232, 'c') + "\n" + std::string(230, 'd') + "\n");
    }

    // Gives a fresh record on each call, since run_textual takes ownership of the one it is given.
    std::unique_ptr<search_spec> new_spec() {
        auto spec = std::make_unique<search_spec>();
        spec->pattern = U"needle";
        spec->case_sensitive = true;
        spec->context_lines = 2;
        spec->context_characters = 100;
        // A file that cannot be opened still counts in the header, which makes three with the two
        // files under the root, and it produces the error block.
        spec->add_file(substring("/nonexistent/x"));
        spec->add_root(substring(tmp.path()));
        return spec;
    }

    test_support::temporary_folder tmp;
};

TEST_F(find_results_text_threads, golden_text_with_context_gaps_and_skipped_characters) {
    results_view view;
    run_textual(new_spec(), &view);
    std::string const root = tmp.path();
    // Match lines carry a colon after the number and context lines two spaces. The total of 3 is
    // two matches in a.txt and one in long.txt.
    std::string const expected = "Searching 3 files for \"needle\" (case sensitive)\n\n"
                                 "/nonexistent/x:\n    ERROR: Unable to open file\n\n" +
                                 root + "/a.txt:\n"
                                 "    5  line 5\n"
                                 "    6  line 6\n"
                                 "    7: line 7 needle\n"
                                 "    8  line 8\n"
                                 "    9  line 9\n"
                                 "   ..\n"
                                 "   40  line 40\n"
                                 "   41  line 41\n"
                                 "   42: line 42 needle here\n"
                                 "   43  line 43\n"
                                 "   44  line 44\n"
                                 "\n" +
                                 root + "/long.txt:\n" +
                                 "    1: <skipped 200 characters> ..." + std::string(100, 'a') + "needle" +
                                 std::string(100, 'b') + "... <skipped 94 characters> ...\n" +
                                 "    2  " + std::string(100, 'c') + "... <skipped 32 characters> ..." +
                                 std::string(100, 'c') + "\n" +
                                 "    3  " + std::string(230, 'd') + "\n" +
                                 "\n"
                                 "3 matches across 2 files\n";
    EXPECT_EQ(utf8(view.text), expected);
    ASSERT_EQ(view.regions.size(), 3u);
    // The offsets must allow for what the formatter adds and leaves out: in long.txt the match
    // moves from offset 300 in its line to 135, after 7 characters of line number, a marker of 28
    // and 100 of context. The cut is made before the conversion because the offsets do not count
    // UTF-8 bytes.
    for (SelectionRegion const& r : view.regions)
        EXPECT_EQ(utf8(view.text.substr(size_t(r.begin()), size_t(r.end() - r.begin()))), "needle") << r.a;
    EXPECT_EQ(view.finished_calls, 1);
}

TEST_F(find_results_text_threads, footers_of_limits_errors_and_options) {
    struct {
        char const* name;
        // Applied to a new record for each case, so no change carries over to the next one.
        std::function<void(search_spec*)> change;
        // The cases "none" and "suppressed" differ only in this flag, which turns the unreadable
        // file into a count in the footer.
        bool suppress;
        // The file count shows how far the walk got: with the search cancelled beforehand the root
        // contributes nothing, and only the file added by name is left.
        std::string header;
        std::string footer;
    } const cases[] = {
        {"one match", [](search_spec* s) { s->pattern = U"needle here"; }, false,
         "Searching 3 files for \"needle here\" (case sensitive)\n\n", "1 match in 1 file\n"},
        {"none", [](search_spec* s) { s->pattern = U"absent"; }, false,
         "Searching 3 files for \"absent\" (case sensitive)\n\n", "0 matches"},
        {"suppressed", [](search_spec* s) { s->pattern = U"absent"; }, true,
         "Searching 3 files for \"absent\" (case sensitive)\n\n", "1 error suppressed\n0 matches"},
        {"options", [](search_spec* s) { s->regex = s->whole_word = true, s->pattern = U"ne+dle \"q\""; }, false,
         "Searching 3 files for \"ne+dle \"q\"\" (regex, case sensitive, whole word)\n\n", "0 matches"},
        {"no options", [](search_spec* s) { s->case_sensitive = false, s->pattern = U"absent"; }, false,
         "Searching 3 files for \"absent\"\n\n", "0 matches"},
        {"limit", [](search_spec* s) { s->max_result_size = 40; }, false,
         "Searching 3 files for \"needle\" (case sensitive)\n\n",
         "Reached maximum result size. Check \"find_in_files_max_result_size\".\n"},
        {"cancelled", [](search_spec* s) { s->cancelled = true; }, false,
         "Searching 1 file for \"needle\" (case sensitive)\n\n", "Cancelled!\n0 matches"},
        {"bad regex", [](search_spec* s) { s->regex = true, s->pattern = U"("; }, true,
         "Searching 3 files for \"(\" (regex, case sensitive)\n\n", "0 matches"},
    };
    for (auto const& c : cases) {
        std::unique_ptr<search_spec> spec = new_spec();
        c.change(spec.get());
        results_view view;
        run_textual(std::move(spec), &view, c.suppress);
        std::string const text = utf8(view.text);
        EXPECT_EQ(text.substr(0, c.header.size()), c.header) << c.name;
        // The header takes 49 characters, already more than the limit of 40, and is still expected
        // whole. The message may stand anywhere in the text, so this case does not fix what
        // follows it.
        if (std::string(c.name) == "limit") {
            EXPECT_NE(text.find(c.footer), std::string::npos) << text;
        } else {
            // Sizes are unsigned, so with a text shorter than the footer the subtraction below
            // would wrap around and substr would throw.
            ASSERT_GE(text.size(), c.footer.size()) << c.name;
            EXPECT_EQ(text.substr(text.size() - c.footer.size()), c.footer) << c.name;
        }
        EXPECT_EQ(view.finished_calls, 1) << c.name;
    }
}

TEST(format_result_lines, skip_markers_and_gap_widths) {
    auto line = [](uint32_t index, std::u32string text, std::vector<SelectionRegion> regions = {}) {
        return result_line{index, std::move(text), std::move(regions)};
    };
    struct {
        std::vector<result_line> lines;
        int32_t context_lines;
        int64_t context_characters;
        // Numbers are right-aligned in five columns and keep at least one leading space, so 9999
        // and 10201 both follow a single space. The gap after 999 first leaves out 1000 and has
        // four dots; after 9999 it has five, and after 99999 still five.
        std::u32string expected;
    } const cases[] = {
        // Without context lines no gap is written; the dots of a gap end
        // under the last digit of the first line it leaves out.
        {{line(1, U"a", {{0, 1}}), line(9, U"b", {{0, 1}})}, 0, 100, U"    2: a\n   10: b\n"},
        {{line(8, U"a", {{0, 1}}), line(99, U"b", {{0, 1}})}, 1, 100, U"    9: a\n   ..\n  100: b\n"},
        {{line(998, U"a", {{0, 1}}), line(1200, U"b", {{0, 1}})}, 1, 100, U"  999: a\n ....\n 1201: b\n"},
        {{line(9998, U"a", {{0, 1}}), line(10200, U"b", {{0, 1}})}, 1, 100, U" 9999: a\n .....\n 10201: b\n"},
        {{line(99998, U"a", {{0, 1}}), line(100200, U"b", {{0, 1}})}, 1, 100,
         U" 99999: a\n .....\n 100201: b\n"},
        // 27 characters before the match: too few to skip at the line start.
        {{line(0, std::u32string(30, U'x') + U"m", {{30, 31}})}, 0, 3,
         U"    1: " + std::u32string(30, U'x') + U"m\n"},
        {{line(0, std::u32string(31, U'x') + U"m", {{31, 32}})}, 0, 3,
         U"    1: <skipped 28 characters> ...xxxm\n"},
        // A match that starts on an earlier line: its region is cut at the start.
        {{line(4, U"tail", {{-3, 2}})}, 0, 0, U"    5: tail\n"},
    };
    for (auto const& c : cases) {
        std::vector<SelectionRegion> regions;
        EXPECT_EQ(format_result_lines(c.lines, c.context_lines, c.context_characters, 0, &regions), c.expected);
        // Only the count is compared here: each region of the input must give one written region,
        // even the one that starts at -3.
        EXPECT_EQ(regions.size(), [&] {
            size_t n = 0;
            for (result_line const& l : c.lines) n += l.regions.size();
            return n;
        }());
    }
}

}  // namespace
