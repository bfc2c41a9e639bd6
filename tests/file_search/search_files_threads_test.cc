// The engine over a fixture tree: which files a walk over git's ignore rules
// searches (negations, nested repositories, links, FIFOs), how files are
// read (CRLF, Latin-1, binary, too large, open buffers), the order of the
// reports, compile errors and cancelling.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/parsed_pattern.h"
#include "file_search/search_spec.h"
#include "file_search/walk_folder.h"
#include "tests/file_search/run_search.h"
#include "tests/support/file_texts.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace {

using file_search_test::line_texts;
using file_search_test::run_search;
using test_support::write_whole;

// Creates missing parents too, so making /build also makes the repository folder, and a folder
// that already exists is no error.
void make_dirs(std::string const& path) { std::filesystem::create_directories(path); }

void git_init(std::string const& folder) {
    ASSERT_EQ(test_support::run_command({"git", "init", "-q", folder}).exit_status, 0);
}

// A repository with ignore rules at two levels, a negation, a nested
// repository with rules of its own, and files of every kind.
class search_fixture_threads : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so a test may add files or change the spec
    // without affecting the others.
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        root = tmp.path() + "/repo";
        make_dirs(root + "/build");
        make_dirs(root + "/sub/deep");
        make_dirs(root + "/nested");
        git_init(root);
        // A repository of its own, so the outer rules stop at its folder: nested/n.log is found
        // although the outer file ignores *.log, while its own *.txt rule hides nested/n.txt.
        git_init(root + "/nested");
        // The last rule that applies wins, so keep.log comes back after *.log has ignored it. The
        // build/ rule shuts out the whole folder.
        write_whole(root + "/.gitignore", "*.log\n!keep.log\nbuild/\n");
        write_whole(root + "/a.txt", "first\nmatch here\nlast\n");
        write_whole(root + "/b.log", "match ignored\n");
        write_whole(root + "/keep.log", "match kept\n");
        write_whole(root + "/build/x.txt", "match in build\n");
        // A name without a slash applies at any depth below its ignore file, so
        // sub/deep/secret.txt is hidden as well.
        write_whole(root + "/sub/.gitignore", "secret.txt\n");
        write_whole(root + "/sub/secret.txt", "match secret\n");
        write_whole(root + "/sub/deep/secret.txt", "match deeper secret\n");
        write_whole(root + "/sub/open.txt", "no\nno\nmatch\n");
        write_whole(root + "/nested/.gitignore", "*.txt\n");
        write_whole(root + "/nested/n.txt", "match nested txt\n");
        write_whole(root + "/nested/n.log", "match nested log\n");
        // Needs the .git folder that git_init made above. It would show up in the reports if the
        // walk entered that folder.
        write_whole(root + "/.git/match.txt", "match inside the git folder\n");
        // The length is given because the text holds zero bytes; without it the string would end
        // after the first five characters.
        write_whole(root + "/bin.dat", std::string("match\0match\0", 12));
        write_whole(root + "/crlf.txt", "one\r\nmatch two\r\nthree\rmatch four\r\n");
        // The single byte e9 followed by a space is not valid UTF-8, so the file has to be read as
        // Latin-1.
        write_whole(root + "/latin1.txt", "caf\xe9 match\n");
        write_whole(root + "/empty.txt", "");
        // ASCII as two bytes a character: the bytes never hold "match".
        write_whole(root + "/utf16.txt", std::string("\xff\xfeu\0t\0f\0 \0m\0a\0t\0c\0h\0\n\0", 22));
        // 2006 bytes, above the limit of 1000 that new_spec sets.
        write_whole(root + "/big.txt", std::string(2000, 'x') + "match\n");
        // Were the links followed, the matches in a.txt and in sub would be reported a second
        // time.
        ASSERT_EQ(symlink((root + "/a.txt").c_str(), (root + "/link.txt").c_str()), 0);
        ASSERT_EQ(symlink((root + "/sub").c_str(), (root + "/sublink").c_str()), 0);
        ASSERT_EQ(mkfifo((root + "/fifo.txt").c_str(), 0600), 0);
    }

    // The fixture owns the spec and the caller gets a plain pointer. A second call destroys the
    // earlier spec, so a search must have finished before the next one is made.
    search_spec* new_spec(char const* pattern) {
        spec = std::make_unique<search_spec>();
        spec->pattern = convert_utf8_to_utf32(substring(pattern));
        spec->case_sensitive = true;
        spec->use_gitignore = true;
        spec->max_file_size = 1000;
        spec->add_root(substring(root));
        return spec.get();
    }

    // The reported paths relative to the root, in report order.
    std::vector<std::string> reported(file_search_test::recorded_search const& r) const {
        std::vector<std::string> out;
        // Cuts off the root and the slash after it, so this suits only paths below the root, not
        // the name of an unsaved buffer.
        for (file_search_result const& f : r.reports) out.push_back(f.path.substr(root.size() + 1));
        return out;
    }

    test_support::temporary_folder tmp;
    std::string root;
    std::unique_ptr<search_spec> spec;
};

TEST_F(search_fixture_threads, honours_ignore_rules_and_reads_each_kind_of_file) {
    file_search_test::recorded_search const r = run_search(new_spec("match"));
    EXPECT_EQ(reported(r), (std::vector<std::string>{"a.txt", "big.txt", "bin.dat", "crlf.txt", "fifo.txt", "keep.log",
                                                     "latin1.txt", "nested/n.log", "sub/open.txt", "utf16.txt"}));
    // Walked: those, the ignore files and the empty file; never the links
    // or the git folders.
    EXPECT_EQ(r.file_count, 14u);
    // The 14 walked files are these ten, three .gitignore files and empty.txt, which is read but
    // has nothing to report.
    ASSERT_EQ(r.reports.size(), 10u);
    EXPECT_EQ(r.events.front(), "begin 14");
    EXPECT_EQ(r.events.back(), "finished");
    EXPECT_EQ(r.calls_after_finished, 0);
    // Returns a copy. An unknown name records a failure and yields an empty result, so the checks
    // after it still run.
    auto report = [&](char const* name) {
        for (file_search_result const& f : r.reports)
            if (f.path == root + "/" + name) return f;
        ADD_FAILURE() << name;
        return file_search_result();
    };
    EXPECT_EQ(report("big.txt").kind, file_result_too_large);
    // A FIFO is never opened, which could block: it is reported instead.
    EXPECT_EQ(report("fifo.txt").kind, file_result_unable_to_open);
    EXPECT_EQ(report("bin.dat").kind, file_result_binary);
    // Matches in a binary file are counted, but none of its lines are kept.
    EXPECT_EQ(report("bin.dat").match_count, 2u);
    EXPECT_TRUE(report("bin.dat").lines.empty());
    EXPECT_EQ(line_texts(report("crlf.txt")), (std::vector<std::string>{"2: match two", "4: match four"}));
    EXPECT_EQ(line_texts(report("latin1.txt")), (std::vector<std::string>{"1: caf\xc3\xa9 match"}));
    EXPECT_EQ(line_texts(report("utf16.txt")), (std::vector<std::string>{"1: utf match"}));
    ASSERT_EQ(report("a.txt").lines.size(), 1u);
    EXPECT_EQ(report("a.txt").lines[0].regions[0].a, 0);
    EXPECT_EQ(report("a.txt").lines[0].regions[0].b, 5);
}

TEST_F(search_fixture_threads, without_gitignore_the_folder_filter_decides) {
    search_spec* s = new_spec("match");
    s->use_gitignore = false;
    s->folder_filter.exclude.push_back(parse_pattern(substring(".git")));
    s->file_filter.exclude.push_back(parse_pattern(substring("*.dat")));
    file_search_test::recorded_search const r = run_search(s);
    // With git's rules off, b.log, build/x.txt, nested/n.txt and both secret.txt files appear.
    // Only the two filters leave anything out by name: the .git folder and bin.dat. Links stay out
    // here as well.
    EXPECT_EQ(reported(r), (std::vector<std::string>{"a.txt", "b.log", "big.txt", "build/x.txt", "crlf.txt",
                                                     "fifo.txt", "keep.log", "latin1.txt", "nested/n.log", "nested/n.txt",
                                                     "sub/deep/secret.txt", "sub/open.txt", "sub/secret.txt",
                                                     "utf16.txt"}));
}

TEST_F(search_fixture_threads, open_buffers_are_searched_in_place_of_their_files_and_context_is_added) {
    search_spec* s = new_spec("match");
    s->context_lines = 1;
    s->buffer_texts[root + "/a.txt"] = U"no hit\nstill none\nmatch from the buffer";
    s->buffer_texts["<untitled 7> (notes)"] = U"a match unsaved";
    // No folder walk could come upon this name, so it is added by hand; its text comes from the
    // buffer entry above.
    s->add_file(substring("<untitled 7> (notes)"));
    file_search_test::recorded_search const r = run_search(s);
    ASSERT_GE(r.reports.size(), 2u);
    EXPECT_EQ(r.reports.front().path, root + "/a.txt");
    EXPECT_EQ(line_texts(r.reports.front()), (std::vector<std::string>{"2- still none", "3: match from the buffer"}));
    // The files chosen beforehand join the list the walk over git's rules
    // sorts, which puts "<" after "/".
    EXPECT_EQ(r.reports.back().path, "<untitled 7> (notes)");
    EXPECT_EQ(line_texts(r.reports.back()), (std::vector<std::string>{"1: a match unsaved"}));
}

TEST_F(search_fixture_threads, an_expression_that_does_not_compile_searches_nothing) {
    search_spec* s = new_spec("(unclosed");
    s->regex = true;
    file_search_test::recorded_search const r = run_search(s);
    ASSERT_EQ(r.events.size(), 3u);
    // The files are still walked and counted before the error is told, and on_finished follows it,
    // which run_search waits for.
    EXPECT_EQ(r.events[0], "begin 14");
    // rfind from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(r.events[1].rfind("error ", 0), 0u);
    EXPECT_NE(r.events[1].find(" in regular expression (unclosed\n"), std::string::npos) << r.events[1];
    EXPECT_EQ(r.events[2], "finished");
}

TEST_F(search_fixture_threads, whole_word_and_case_come_from_the_spec) {
    write_whole(root + "/words.txt", "Match\nmatched\nmatch\n");
    struct {
        bool case_sensitive;
        bool whole_word;
        std::vector<std::string> lines;
    } const cases[] = {
        {true, false, {"2: matched", "3: match"}},
        {true, true, {"3: match"}},
        {false, true, {"1: Match", "3: match"}},
        {false, false, {"1: Match", "2: matched", "3: match"}},
    };
    for (auto const& c : cases) {
        search_spec* s = new_spec("match");
        // new_spec has already added the whole repository. Clearing it leaves words.txt as the
        // only root, which also shows that a root may be a file.
        s->roots.clear();
        s->add_root(substring(root + "/words.txt"));
        s->case_sensitive = c.case_sensitive;
        s->whole_word = c.whole_word;
        file_search_test::recorded_search const r = run_search(s);
        ASSERT_EQ(r.reports.size(), 1u);
        EXPECT_EQ(line_texts(r.reports[0]), c.lines) << c.case_sensitive << c.whole_word;
    }
}

// Many files on several threads: the reports come in file order whatever
// thread finished first, and a cancelled search stops within the reports
// already under way.
class many_files_threads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        for (int i = 0; i < 600; ++i) {
            char name[32];
            snprintf(name, sizeof name, "/f%04d.txt", i);
            // Sizes vary so that threads finish out of order.
            std::string text;
            // Between 1 and 400 filler lines: f0010 gets 371 and f0011 only 8, so a later file can
            // easily be done before an earlier one.
            for (int k = 0; k < (i * 37) % 400 + 1; ++k) text += "filler line without the word\n";
            text += "the needle\n";
            write_whole(tmp.path() + name, text);
        }
    }

    search_spec* new_spec() {
        spec = std::make_unique<search_spec>();
        spec->pattern = U"needle";
        spec->case_sensitive = true;
        spec->add_root(substring(tmp.path()));
        return spec.get();
    }

    test_support::temporary_folder tmp;
    std::unique_ptr<search_spec> spec;
};

TEST_F(many_files_threads, reports_arrive_in_file_order) {
    file_search_test::recorded_search const r = run_search(new_spec());
    EXPECT_EQ(r.file_count, 600u);
    ASSERT_EQ(r.reports.size(), 600u) << r.events.size();
    // The names are padded with zeros, so path order is number order. The strict comparison also
    // rules out a file reported twice.
    for (size_t i = 1; i < r.reports.size(); ++i) ASSERT_LT(r.reports[i - 1].path, r.reports[i].path);
    EXPECT_EQ(r.calls_after_finished, 0);
}

TEST_F(many_files_threads, cancelling_stops_within_the_reports_under_way) {
    search_spec* s = new_spec();
    size_t seen_at_cancel = 0;
    size_t seen = 0;
    // The handler runs on the test's own thread, and run_search returns only after on_finished, so
    // the captured locals outlive each call.
    file_search_test::recorded_search const r = run_search(s, [&](file_search_result const&) {
        if (++seen == 3) {
            s->cancelled.store(true);
            seen_at_cancel = seen;
        }
    });
    EXPECT_EQ(r.events.back(), "finished");
    EXPECT_EQ(r.calls_after_finished, 0);
    // What follows the cancel are the reports finished before it: the
    // workers take no further file.
    EXPECT_EQ(seen_at_cancel, 3u);
    // How many reports follow the cancel depends on the threads' timing, so only an upper bound is
    // checked, along with their order.
    EXPECT_LT(r.reports.size(), 600u);
    for (size_t i = 1; i < r.reports.size(); ++i) ASSERT_LT(r.reports[i - 1].path, r.reports[i].path);
}

TEST_F(many_files_threads, a_search_cancelled_before_it_starts_walks_nothing) {
    search_spec* s = new_spec();
    s->cancelled.store(true);
    file_search_test::recorded_search const r = run_search(s);
    // Even then the handler gets its begin and its finish, so it can rely on the pair.
    EXPECT_EQ(r.events, (std::vector<std::string>{"begin 0", "finished"}));
}

TEST_F(many_files_threads, the_result_size_limit_cancels_the_search) {
    search_spec* s = new_spec();
    s->max_result_size = 200;
    file_search_test::recorded_search const r = run_search(s);
    // The test never sets this flag itself; the search did so on passing the limit. The total ends
    // above 200 because the result that crosses the limit is still counted.
    EXPECT_TRUE(s->cancelled.load());
    EXPECT_GT(s->result_size.load(), 200);
    EXPECT_LT(r.reports.size(), 600u);
    EXPECT_EQ(r.events.back(), "finished");
}

// The rows fit one thread for every 16 files, at most one fewer than the hardware has, and never
// below one. 48 files on 16 give 3, 1000 on 8 are held to 7, and 1000 on 1 would give 0 but are
// raised to 1.
TEST(search_thread_count, table) {
    struct {
        uint64_t files;
        unsigned hardware;
        unsigned threads;
    } const cases[] = {
        {31, 8, 1}, {32, 8, 2}, {64, 8, 4}, {1000, 8, 7}, {1000, 1, 1}, {1000, 2, 1}, {48, 16, 3}, {0, 8, 1},
    };
    for (auto const& c : cases) EXPECT_EQ(search_thread_count(c.files, c.hardware), c.threads) << c.files;
}

}  // namespace
