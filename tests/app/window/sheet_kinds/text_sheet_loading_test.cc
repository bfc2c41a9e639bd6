// Loading files into text sheets on the reader thread: the syntax from the
// name, then from the first line or the reader's verdict, word wrap turned
// off for long lines, and sheets closed while their reader waits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/sheet_kinds/text_sheet_diff_base.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"

namespace {

using text_sheet_test::plain_syntax;
using text_sheet_test::python_syntax;

class text_sheet_threads : public text_sheet_test::text_sheet_fixture {};

// The extension outranks the first line for data.json, which stays JSON in spite of its Python
// shebang. The same bytes under "script" and "notes.txt" give Python, so neither a missing
// extension nor .txt settles the matter by itself.
TEST_F(text_sheet_threads, the_syntax_comes_from_the_name_then_from_the_first_line) {
    std::string const shebang = "#!/usr/bin/env python3\nprint(1)\n";
    struct {
        char const* name;
        // Held as a std::string because the binary case contains zero bytes and is built with an
        // explicit length of 7. A C string would already end at its first byte.
        std::string bytes;
        char const* syntax;
    } const cases[] = {
        {"script", shebang, python_syntax},
        {"notes.txt", shebang, python_syntax},
        {"data.json", shebang, "Packages/JSON/JSON.corvane-syntax"},
        {"bytes", std::string("\x00\x01\x02\xff\xfe\x00\x10", 7), "Packages/Binary/Binary.corvane-syntax"},
        {"empty", "", plain_syntax},
    };
    for (auto const& c : cases) {
        SP<text_sheet> s = make_sheet();
        s->load_file(write(c.name, c.bytes), 0);
        ASSERT_TRUE(loaded(*s)) << c.name;
        EXPECT_EQ(syntax_of(*s), c.syntax) << c.name;
        // The buffer's "syntax" setting is compared besides syntax_of, so the two have to agree
        // once loading is over.
        EXPECT_EQ(s->buffer()->get_settings()->get("syntax")->as_string(), c.syntax) << c.name;
    }
}

TEST_F(text_sheet_threads, a_file_over_the_detection_limit_is_plain_unless_the_limit_is_zero) {
    // 7 bytes before the run of x, 4096 in it and 3 after make 4106 bytes: well over the limit of
    // 1000, yet small enough to be detected as JSON when no limit is set.
    std::string const big = "{\"a\": \"" + std::string(4096, 'x') + "\"}\n";
    struct {
        char const* preferences;
        char const* syntax;
    } const cases[] = {
        {R"({"syntax_detection_size_limit": 1000})", plain_syntax},
        {R"({"syntax_detection_size_limit": 0})", "Packages/JSON/JSON.corvane-syntax"},
        {R"({})", "Packages/JSON/JSON.corvane-syntax"},
    };
    for (auto const& c : cases) {
        // The preferences differ from case to case, so they are put in place before the sheet is
        // made and its load begins.
        start(c.preferences);
        SP<text_sheet> s = make_sheet();
        s->load_file(write("big.json", big), 0);
        // Already while it loads: the file's own syntax is not even loaded.
        EXPECT_EQ(s->buffer()->get_settings()->get("syntax")->as_string(), c.syntax) << c.preferences;
        ASSERT_TRUE(loaded(*s)) << c.preferences;
        EXPECT_EQ(syntax_of(*s), c.syntax) << c.preferences;
    }
}

TEST_F(text_sheet_threads, a_20_mb_file_named_for_a_syntax_is_plain_text_under_the_default_limit) {
    std::string big = "[";
    while (big.size() < 20u << 20) big += "\"0123456789abcdef0123456789abcdef\",\n";
    big += "0]\n";
    SP<text_sheet> s = opened(write("big.json", big));
    EXPECT_EQ(syntax_of(*s), plain_syntax);
}

TEST_F(text_sheet_threads, long_lines_on_average_turn_word_wrap_off) {
    struct {
        // The total for the file with its newlines counted, as the buffer's size is compared with
        // it below.
        int64_t characters;
        int lines;
        // The last two cases pin the boundary: an average of 131072 characters a line leaves
        // wrapping alone, and one more turns it off.
        bool wrap_turned_off;
    } const cases[] = {
        {2000000, 10, true},
        {131072, 1, false},
        {131073, 1, true},
    };
    for (auto const& c : cases) {
        std::string text;
        // The total has to divide evenly by the number of lines, or the size assertion below
        // fails. 2000000 / 10 gives 200000 a line.
        int64_t const per_line = c.characters / c.lines;
        for (int i = 0; i < c.lines; ++i) {
            // Every line except the last gives up one character for its newline. For ten lines
            // that is nine times 199999 letters and a newline, then 200000 letters with no
            // newline, 2000000 in all.
            text += std::string(per_line - (i + 1 < c.lines ? 1 : 0), 'a');
            if (i + 1 < c.lines) text += '\n';
        }
        SP<text_sheet> s = make_sheet();
        s->load_file(write("long.txt", text), 0);
        ASSERT_TRUE(loaded(*s)) << c.characters;
        ASSERT_EQ(s->buffer()->size(), c.characters);
        // Looks at the view's own layer, because a value inherited from elsewhere would not show
        // that loading turned wrapping off. A missing entry and an entry of true both count as not
        // turned off.
        value const* wrap = s->view()->get_settings()->get_own("word_wrap");
        EXPECT_EQ(wrap != nullptr && !wrap->as_bool(), c.wrap_turned_off) << c.characters;
    }
}

TEST_F(text_sheet_threads, loads_at_once_and_sheets_closed_while_their_reader_waits_never_hang) {
    std::string const path = write("script", "#!/usr/bin/env python3\n" + std::string(100000, 'x') + "\n");
    // How far a reader has got when its sheet is let go differs from run to run, so the race is
    // repeated: 100 rounds of 4 loads, with 200 sheets kept and 200 dropped.
    for (int round = 0; round < 100; ++round) {
        std::vector<SP<text_sheet>> kept;
        for (int i = 0; i < 4; ++i) {
            // The pointer lives for one pass of the loop. Sheets 1 and 3 are not copied into kept,
            // so the test lets go of them straight after load_file, before the main queue is run
            // for them.
            SP<text_sheet> s = make_sheet();
            s->load_file(path, 0);
            // Every other sheet goes before its reader has asked.
            if (i % 2 == 0) kept.push_back(s);
        }
        for (SP<text_sheet> const& s : kept) {
            ASSERT_TRUE(loaded(*s)) << round;
            EXPECT_EQ(syntax_of(*s), python_syntax) << round;
        }
    }
    // The questions of the closed sheets are answered and dropped.
    drain();
}

TEST_F(text_sheet_threads, a_loaded_file_gets_a_diff_base_for_its_path_and_the_target_setting) {
    std::string const path = write("notes.txt", "one\n");
    for (char const* target : {"", "index", "HEAD", "head"}) {
        start(std::string("{\"git_diff_target\": \"") + target + "\"}");
        SP<text_sheet> const s = opened(path);
        ASSERT_TRUE(s->diff_base()) << target;
        EXPECT_EQ(s->diff_base()->proxy()->file_path(), path);
        // The expected value comes from diff_target_is_head, so this shows that the sheet follows
        // that function. Which spellings count as HEAD is written out in the save commands test
        // for the view settings.
        EXPECT_EQ(s->diff_base()->against_head(), diff_target_is_head(target)) << target;
        // Outside any repository the base stays unknown.
        EXPECT_TRUE(s->diff_base()->base_id().is_zero());
    }
}

}  // namespace
