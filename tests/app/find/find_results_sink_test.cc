// The Find Results text in a real view: pieces appended with their match
// highlights and no undo step, pieces of a superseded search dropped, the
// caret following a new header, and the result navigation reading the
// files and lines back from the text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/find/find_in_files/find_results_sink.h"
#include "core/utf_conversions.h"
#include "tandril/text/control/results/find_result.h"
#include "tests/app/find/find_rig.h"

namespace {

using find_testing::find_rig;

std::unique_ptr<search_spec> tagged_spec(int32_t id) {
    auto spec = std::make_unique<search_spec>();
    spec->id = id;
    spec->pattern = U"needle";
    spec->context_lines = 2;
    spec->context_characters = 100;
    return spec;
}

result_line line(uint32_t index, std::u32string text, std::vector<SelectionRegion> regions = {}) {
    return result_line{index, std::move(text), std::move(regions)};
}

// One whole search as the engine would report it, written into the rig's view.
void write_search(find_rig& rig, int32_t id, std::vector<file_search_result> const& reports) {
    auto* handler = new textual_results_handler(make_find_results_sink(SP<TextBufferView>(&rig.view())), {},
                                                tagged_spec(id), false);
    search_spec const& spec = *handler->spec();
    handler->on_begin(unsigned(reports.size()), spec);
    for (file_search_result const& r : reports) handler->on_file(r);
    handler->on_finished();
}

std::vector<file_search_result> two_files() {
    file_search_result a;
    a.path = "/src/a.c";
    a.match_count = 2;
    a.lines = {line(4, U"ctx"), line(5, U"a needle", {{2, 8}}), line(9, U"needle\tx", {{0, 6}})};
    file_search_result b;
    b.path = "/src/b.c";
    b.match_count = 1;
    b.lines = {line(0, U"needle", {{0, 6}})};
    return {a, b};
}

TEST(find_results_sink, appends_highlights_and_leaves_no_undo_step) {
    find_rig rig(U"");
    rig.set_view_setting("output_tag", value::make_int(3));
    rig.buffer().read_only = true;
    write_search(rig, 3, two_files());
    std::string const text = rig.text();
    EXPECT_EQ(text,
              "Searching 2 files for \"needle\"\n\n"
              "/src/a.c:\n    5  ctx\n    6: a needle\n    .\n   10: needle\tx\n\n"
              "/src/b.c:\n    1: needle\n\n"
              "3 matches across 2 files\n");
    EXPECT_TRUE(rig.buffer().read_only);
    EXPECT_FALSE(rig.buffer().can_undo());
    region_entry const& highlights = rig.view().regions()[region_key_match];
    EXPECT_EQ(highlights.flags, 112u);
    ASSERT_EQ(highlights.regions.size(), 3u);
    std::u32string const wide = convert_utf8_to_utf32(substring(text));
    for (size_t i = 0; i < highlights.regions.size(); ++i) {
        SelectionRegion const& r = highlights.regions[i];
        EXPECT_EQ(wide.substr(size_t(r.begin()), size_t(r.end() - r.begin())), U"needle") << i;
    }
    // The caret stays at the top while results arrive.
    ASSERT_EQ(rig.view().selection().size(), 1u);
    EXPECT_EQ(rig.view().selection()[0].b, 0);
}

TEST(find_results_sink, a_superseded_search_writes_nothing) {
    find_rig rig(U"");
    rig.set_view_setting("output_tag", value::make_int(4));
    write_search(rig, 3, two_files());
    EXPECT_EQ(rig.text(), "");
    find_rig untagged(U"");
    write_search(untagged, 0, two_files());
    EXPECT_EQ(untagged.text(), "");
}

TEST(find_results_sink, the_caret_before_the_end_moves_to_a_new_header) {
    find_rig rig(U"");
    rig.set_view_setting("output_tag", value::make_int(1));
    write_search(rig, 1, two_files());
    // The set-up of a second search in the same sheet: an empty line, the
    // caret before the end.
    rig.buffer().insert(rig.buffer().size(), U"\n\n", true, false);
    int64_t const header = rig.buffer().size();
    rig.select({{header - 1, header - 1}});
    rig.set_view_setting("output_tag", value::make_int(2));
    write_search(rig, 2, two_files());
    ASSERT_EQ(rig.view().selection().size(), 1u);
    EXPECT_EQ(rig.view().selection()[0].b, header);
}

TEST(find_results_sink, result_navigation_reads_files_and_lines_back) {
    find_rig rig(U"");
    rig.set_view_setting("output_tag", value::make_int(1));
    rig.set_view_setting("result_file_regex", value("^([^ \t].*):$"));
    rig.set_view_setting("result_line_regex", value("^ +([0-9]+):"));
    rig.set_view_setting("result_base_dir", value(""));
    write_search(rig, 1, two_files());
    std::vector<result_location> const results = find_all_results(rig.view(), false);
    std::vector<std::string> found;
    for (result_location const& r : results) found.push_back(r.path + ":" + std::to_string(r.row));
    // Context lines and gap lines are no results.
    EXPECT_EQ(found, (std::vector<std::string>{"/src/a.c:6", "/src/a.c:10", "/src/b.c:1"}));

    // Stepping from the top opens each match line in turn.
    rig.select({{0, 0}});
    std::vector<std::string> opened;
    result_opener open = [&](result_location const& r, uint32_t) { opened.push_back(r.path + ":" + std::to_string(r.row)); };
    EXPECT_TRUE(next_result(rig.view(), true, open));
    EXPECT_TRUE(next_result(rig.view(), true, open));
    EXPECT_TRUE(next_result(rig.view(), false, open));
    EXPECT_EQ(opened, (std::vector<std::string>{"/src/a.c:6", "/src/a.c:10", "/src/a.c:6"}));
}

}  // namespace
