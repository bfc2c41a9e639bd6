// A search built from the Where field over a window's folders, catalogues
// and open buffers: which files are chosen, which roots are left to walk,
// the filters and the options.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/path_functions.h"
#include "file_search/build_search_spec.h"

namespace {

// Stands in for a window with fixed data, so the expected lists can be written out by hand. The
// members are public for tests to change before they build a spec.
class fake_window final : public search_locations {
public:
    std::vector<std::string> folders{"/a", "/b"};
    std::map<std::string, std::vector<std::string>> catalogue{
        {"/a", {"/a/main.cc", "/a/main_test.cc", "/a/src/x.cc", "/a/src/y.h", "/a/gen/g.cc", "/a/ignored.cc"}},
        {"/b", {"/b/b.cc", "/b/src/z.cc", "/b/readme.md"}},
    };
    // The first buffer is also in the catalogue of /a, which shows whether a file reached both
    // ways is listed twice. The last lies outside both folders, so it can enter a result only as
    // an open buffer.
    std::vector<open_buffer_text> buffers{
        {"/a/main.cc", "/a/main.cc", U"unsaved main"},
        {"<untitled 7> (notes)", "", U"notes text"},
        {"/elsewhere/e.cc", "/elsewhere/e.cc", U"e"},
    };
    std::optional<std::string> current = std::string("/elsewhere/e.cc");
    // Mutable because catalogued_files is const yet records how it was asked.
    mutable std::vector<bool> skip_ignored_asked;

    std::vector<std::string> open_folders() const override { return folders; }
    std::optional<std::vector<std::string>> catalogued_files(size_t index, bool skip_ignored) const override {
        // Recorded before the lookup, so a folder without a catalogue counts as asked too.
        skip_ignored_asked.push_back(skip_ignored);
        // No value means that there is no catalogue yet, which differs from an empty list: such a
        // folder is expected among the roots to walk.
        if (!catalogue.count(folders[index])) return std::nullopt;
        std::vector<std::string> files = catalogue.at(folders[index]);
        if (skip_ignored) files.erase(std::remove(files.begin(), files.end(), "/a/ignored.cc"), files.end());
        return files;
    }
    bool catalogued_files_below(std::string const& path, bool, std::vector<std::string>* out) const override {
        bool found = false;
        // The added slash keeps the match to whole folder names: "/a/src" takes "/a/src/x.cc" but
        // would not take "/a/src2/x.cc". The comma puts both actions under the if, so found is set
        // only when a file was added.
        for (auto const& [folder, files] : catalogue)
            for (std::string const& f : files)
                if (f.rfind(path + "/", 0) == 0) out->push_back(f), found = true;
        return found;
    }
    std::vector<open_buffer_text> open_buffers() const override { return buffers; }
    std::optional<std::string> current_file() const override { return current; }
    // The base for relative paths in the table: "./rel" becomes "/work/dir/rel" and "../up"
    // becomes "/work/up".
    std::string default_directory() const override { return "/work/dir"; }
};

std::vector<std::string> strings(std::vector<substring> const& list) {
    std::vector<std::string> out;
    for (substring s : list) out.push_back(s.str());
    return out;
}

std::vector<std::string> texts(std::vector<parsed_pattern> const& list) {
    std::vector<std::string> out;
    for (parsed_pattern const& p : list) out.push_back(p.text);
    return out;
}

// One Where text and the four lists it must give. Lists are compared in order, so a row also fixes
// the sequence of files, roots and patterns.
struct where_case {
    char const* where;
    std::vector<std::string> files;
    std::vector<std::string> roots;
    std::vector<std::string> include;
    std::vector<std::string> exclude;
};

TEST(build_search_spec, where_table) {
    // Asked for at run time, since the root expected for "~/x" depends on who runs the test.
    std::string const home = home_dir();
    where_case const cases[] = {
        // Nothing named: every open folder, then every open buffer by name.
        {"",
         {"/a/main.cc", "/a/main_test.cc", "/a/src/x.cc", "/a/src/y.h", "/a/gen/g.cc", "/a/ignored.cc", "/b/b.cc",
          "/b/src/z.cc", "/b/readme.md", "/elsewhere/e.cc", "<untitled 7> (notes)"},
         {}, {}, {"*.o"}},
        // Patterns alone filter the folders and the buffers.
        {"*.cc, -*_test.cc",
         {"/a/main.cc", "/a/src/x.cc", "/a/gen/g.cc", "/a/ignored.cc", "/b/b.cc", "/b/src/z.cc", "/elsewhere/e.cc"},
         {}, {"*.cc"}, {"*_test.cc", "*.o"}},
        // Paths are roots; the folders are then not searched.
        {"~/x, ./rel, ../up, /abs, \"/with, comma\"",
         {}, {home + "/x", "/work/dir/rel", "/work/up", "/abs", "/with, comma"}, {}, {"*.o"}},
        // "//" patterns hold below every open folder, included or excluded.
        {"//src/*.cc, -//gen/, <project>",
         {"/a/src/x.cc", "/b/src/z.cc"}, {}, {"/a/src/*.cc", "/b/src/*.cc"}, {"/a/gen/", "/b/gen/", "*.o"}},
        {"<open files>", {"/a/main.cc", "/elsewhere/e.cc", "<untitled 7> (notes)"}, {}, {}, {"*.o"}},
        {"<current file>, <open buffers>", {"/elsewhere/e.cc", "/a/main.cc", "<untitled 7> (notes)"}, {}, {}, {"*.o"}},
        // A root inside a catalogue is taken from it with project filters.
        {"/a/src, /elsewhere, <project filters>", {"/a/src/x.cc", "/a/src/y.h"}, {"/elsewhere"}, {}, {"*.o"}},
        {"/a/src", {}, {"/a/src"}, {}, {"*.o"}},
        // "*.*" includes everything; a typed pattern is not excluded by the settings.
        {"*.*, <open files>", {"/a/main.cc", "/elsewhere/e.cc", "<untitled 7> (notes)"}, {}, {"*"}, {"*.o"}},
        {"*.o, /abs", {}, {"/abs"}, {"*.o"}, {}},
        // Unknown tokens count for nothing.
        {"<nothing>, *.md", {"/b/readme.md"}, {}, {"*.md"}, {"*.o"}},
    };
    fake_window window;
    search_settings settings;
    // Expected after the typed exclusions, as in "*_test.cc", "*.o". The row that types "*.o"
    // itself expects it among the inclusions and gone from the exclusions.
    settings.file_exclude_patterns = {"*.o"};
    for (where_case const& c : cases) {
        // A new request for each row, so nothing carries over. The window is shared, which does no
        // harm here because this test does not look at its record of questions.
        search_request request;
        request.where = c.where;
        std::unique_ptr<search_spec> const spec = build_search_spec(request, settings, window);
        EXPECT_EQ(strings(spec->files), c.files) << c.where;
        EXPECT_EQ(strings(spec->roots), c.roots) << c.where;
        EXPECT_EQ(texts(spec->file_filter.include), c.include) << c.where;
        EXPECT_EQ(texts(spec->file_filter.exclude), c.exclude) << c.where;
    }
}

TEST(build_search_spec, open_buffers_give_their_unsaved_texts_and_options_come_from_the_request) {
    fake_window window;
    // Two buffers now share the path /a/main.cc. Their texts differ, so the check further down
    // shows that the later one wins.
    window.buffers.push_back(window.buffers.front());
    window.buffers.back().text = U"a later sheet of the same file";
    search_settings settings;
    settings.context_lines = 5;
    settings.folder_exclude_patterns = {".git"};
    search_request request;
    request.where = "<project>";
    request.pattern = U"p";
    // A folder without a catalogue yet is walked by the search.
    window.folders.push_back("/uncatalogued");
    request.regex = request.whole_word = request.use_gitignore = true;
    std::unique_ptr<search_spec> spec = build_search_spec(request, settings, window);
    EXPECT_EQ(spec->buffer_texts.at("<untitled 7> (notes)"), U"notes text");
    EXPECT_EQ(spec->buffer_texts.at("/a/main.cc"), U"a later sheet of the same file");
    // The catalogue leaves out what git ignores when the search honours it.
    EXPECT_EQ(std::count(spec->files.begin(), spec->files.end(), substring("/a/ignored.cc")), 0);
    // Six files from /a less the ignored one, plus three from /b. The open buffers add none here,
    // although their texts are in buffer_texts.
    EXPECT_EQ(spec->files.size(), 8u);
    // One question each for /a, /b and the folder without a catalogue. This has to be checked
    // before the second build, which asks again and lengthens the list.
    EXPECT_EQ(window.skip_ignored_asked, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(strings(spec->roots), (std::vector<std::string>{"/uncatalogued"}));
    // case_sensitive was not set in the request, so it shows that an option left alone stays off
    // while its neighbours are on.
    EXPECT_TRUE(spec->regex && spec->whole_word && spec->use_gitignore && !spec->case_sensitive);
    EXPECT_EQ(spec->context_lines, 5);
    EXPECT_EQ(spec->max_result_size, 16777216);
    EXPECT_EQ(texts(spec->folder_filter.exclude), (std::vector<std::string>{".git"}));

    // The same request is built again with two changes: hiding the context overrides the 5 lines
    // from the settings, and replacing turns the result size from the value above to 0.
    request.show_context = false;
    request.replacing = true;
    spec = build_search_spec(request, settings, window);
    EXPECT_EQ(spec->context_lines, 0);
    EXPECT_EQ(spec->max_result_size, 0);
}

}  // namespace
