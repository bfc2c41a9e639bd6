// The attributes of every file of a fixture tree against git check-attr, and
// the defaults that come from the configuration.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "tests/zgit/files/git_fixture.h"
#include "zgit/attributes/attributes.h"
#include "zgit/attributes/encoding_names.h"
#include "zgit/config/load_config.h"
#include "zgit/files/posix_file_system.h"

namespace {

using zgit_test::git_fixture;

// Checks the attribute store in two ways: against what git check-attr says about a fixture tree,
// and against small tables of expected values. In the git comparison, lay_out_attribute_tree
// writes the rules, from_git and filter_from_git turn git's words into the reader's codes, and the
// fields are compared path by path. The other tests build a store over a work tree, give it a
// parsed configuration through reload_attributes and only then call lookup_attributes. The last
// test shares one store between reader threads while the main thread reloads it.
void lay_out_attribute_tree(git_fixture const& f) {
    f.git_ok("", {"init", "-q", "repo"});
    // These rules rank below the repository's own. a.over gets text here but -text in the
    // repository, so it ends unset, while a.txt takes text from the repository and keeps eol=lf
    // from here.
    f.write(f.home("attributes-file"), "*.glob eol=crlf\n*.txt eol=lf\n*.over text\n");
    f.write(f.home(".gitconfig"), "[core]\n\tattributesFile = " + f.home("attributes-file") + "\n");
    // A later line wins for the same attribute: a.unf gets filter=clean and then loses it to
    // -filter. The first plain rule unsets text everywhere, so a line that git drops, such as the
    // negated pattern, shows up as text still being unset.
    f.write("repo/.gitattributes",
            "[attr]lfs filter=lfs -text\n"
            "[attr]mytext text eol=lf\n"
            "* -text\n"
            "*.txt text\n"
            "*.crlf eol=crlf\n"
            "*.lf eol=lf\n"
            "*.bin binary\n"
            "*.big lfs\n"
            "*.lat encoding=latin1\n"
            "*.w16 working-tree-encoding=UTF-16\n"
            "*.both encoding=latin1 working-tree-encoding=UTF-16\n"
            "*.auto text=auto\n"
            "*.nat eol=native\n"
            "\"quoted name.q\" text\n"
            "\"oct\\040al.q\" eol=crlf\n"
            "*.mine mytext\n"
            "*.filt filter=clean\n"
            "*.unf filter=clean\n"
            "*.unf -filter\n"
            "*.unspec !text\n"
            "*.invalid text ==broken\n"
            "!negated.txt -text\n"
            "*.tab\ttext\n"
            "  # an indented comment\n"
            "docs/*.md text eol=crlf\n"
            "*.over -text\n");
    f.write("repo/sub/.gitattributes",
            "[attr]local text\n"
            "*.loc local\n"
            "*.txt -text\n"
            "deep/*.c text eol=crlf\n");
    // info/attributes outranks the .gitattributes files: sub/a.txt is unset by the file in sub and
    // set again here.
    f.write("repo/.git/info/attributes", "*.info text\nsub/*.txt text\n");
    f.write("linked-rules", "* text eol=crlf\n");
    f.symlink(f.path("linked-rules"), "repo/linked/.gitattributes");
    for (char const* file :
         {"plain", "a.txt", "a.crlf", "a.lf", "a.bin", "a.big", "a.lat", "a.w16", "a.both", "a.auto", "a.nat",
          "quoted name.q", "oct al.q", "a.mine", "a.filt", "a.unf", "a.unspec", "a.invalid", "negated.txt", "a.tab",
          "docs/x.md", "docs/sub/y.md", "a.glob", "a.over", "a.info", "sub/a.txt", "sub/b.loc", "sub/deep/x.c",
          "sub/deep/more/y.c", "sub/other.c", "linked/a.c", "linked/a.txt"}) {
        f.write(std::string("repo/") + file, "x");
    }
}

// What git's answers mean in the reader's terms.
zgit::file_attributes from_git(std::map<std::string, std::string> const& attrs) {
    zgit::file_attributes a;
    // check-attr -a leaves out unspecified attributes, so a missing name means unspecified and the
    // field keeps its initial value.
    auto value = [&](char const* name) -> std::optional<std::string> {
        auto const it = attrs.find(name);
        if (it == attrs.end()) return std::nullopt;
        return it->second;
    };
    // A word without a code here becomes 99, so that it fails the comparison instead of passing as
    // unspecified.
    if (auto text = value("text")) a.text = *text == "set" ? 2 : *text == "unset" ? 1 : *text == "auto" ? 3 : 99;
    if (auto eol = value("eol")) a.eol = *eol == "lf" ? 2 : *eol == "crlf" ? 3 : *eol == "native" ? 1 : 99;
    if (auto encoding = value("encoding")) a.encoding = zgit::encoding_from_name(*encoding);
    if (auto encoding = value("working-tree-encoding")) a.worktree_encoding = zgit::encoding_from_name(*encoding);
    // An eol without any text attribute implies one: crlf gives 2 and lf gives 5. An explicit
    // -text is already 1 and stays so, which is why a.crlf is expected as text 1 with eol 3.
    if (a.text == 0 && a.eol == 3) a.text = 2;
    if (a.text == 0 && a.eol == 2) a.text = 5;
    return a;
}

// Git reports -filter as "unset" and a bare filter as "set". Neither names a filter, so both count
// as none, like a missing entry.
std::string filter_from_git(std::map<std::string, std::string> const& attrs) {
    auto const it = attrs.find("filter");
    if (it == attrs.end() || it->second == "unset" || it->second == "set") return "";
    return it->second;
}

TEST(attributes, every_file_resolves_as_git_check_attr_says) {
    git_fixture f;
    lay_out_attribute_tree(f);
    std::vector<std::string> paths;
    std::string const work_tree = f.path("repo");
    for (auto const& entry : std::filesystem::recursive_directory_iterator(work_tree)) {
        // Cuts the work tree and the slash after it: with "/t/repo" (7 characters),
        // "/t/repo/sub/a.txt" from position 8 is "sub/a.txt".
        std::string const relative = entry.path().string().substr(work_tree.size() + 1);
        // The slash in ".git/" matters: without it the prefix would also drop the .gitattributes
        // files, which are compared like other paths.
        if (relative.starts_with(".git/") || relative == ".git" || !entry.is_regular_file()) continue;
        paths.push_back(relative);
    }
    std::string input;
    // Added as a char, the NUL becomes part of the string. With -z git splits its input on it and
    // prints paths unquoted, so "quoted name.q" comes back unchanged as a map key.
    for (auto const& p : paths) input += p + '\0';
    std::vector<std::string> const fields =
        zgit_test::nul_fields(f.git_ok("repo", {"check-attr", "-a", "-z", "--stdin"}, input));
    std::map<std::string, std::map<std::string, std::string>> git_attrs;
    // Each answer is three fields: path, attribute and value. The bound i + 2 keeps an incomplete
    // last group from being read past the end.
    for (size_t i = 0; i + 2 < fields.size(); i += 3) git_attrs[fields[i]][fields[i + 1]] = fields[i + 2];

    zgit::posix_file_system fs;
    // The home .gitconfig has to be among the files loaded, since a.glob gets its eol only from
    // the attributes file named there.
    SP<zgit::config> const c =
        zgit::load_config(&fs, nullptr, zgit::config_file_list("git"), work_tree + "/.git", work_tree);
    ASSERT_TRUE(c);
    SP<zgit::attributes> const store(new zgit::attributes(&fs, work_tree));
    store->reload_attributes(work_tree + "/.git", *c, false, zgit::config_file_list("git"));
    int with_filter = 0;
    for (auto const& path : paths) {
        zgit::file_attributes const ours = store->lookup_attributes(path);
        zgit::file_attributes const expected = from_git(git_attrs[path]);
        EXPECT_EQ(int(ours.text), int(expected.text)) << path;
        EXPECT_EQ(int(ours.eol), int(expected.eol)) << path;
        EXPECT_EQ(ours.encoding, expected.encoding) << path;
        EXPECT_EQ(ours.worktree_encoding, expected.worktree_encoding) << path;
        EXPECT_EQ(ours.filter.str(), filter_from_git(git_attrs[path])) << path;
        with_filter += !ours.filter.empty();
    }
    // Guards against both sides agreeing on no filter at all. Only a.big, through the macro, and
    // a.filt keep one.
    EXPECT_EQ(with_filter, 2) << "the lfs macro's filter and the plain one";
}

struct default_case {
    char const* config;
    uint8_t text;
    uint8_t eol;
    int32_t encoding;
};

TEST(attributes, defaults_come_from_autocrlf_eol_and_gui_encoding) {
    git_fixture f;
    f.git_ok("", {"init", "-q", "repo"});
    // core.eol counts only while autocrlf is absent: with autocrlf true, eol = lf still gives
    // crlf, and with autocrlf false it is ignored. An encoding name that is not known gives 0, as
    // if none were set.
    default_case const cases[] = {
        {"", zgit::text_unspecified, zgit::eol_native, 0},
        {"[core]\nautocrlf = true\n", zgit::text_autocrlf, zgit::eol_crlf, 0},
        {"[core]\nautocrlf = TRUE\neol = lf\n", zgit::text_autocrlf, zgit::eol_crlf, 0},
        {"[core]\nautocrlf = input\n", zgit::text_input, zgit::eol_native, 0},
        {"[core]\neol = lf\n", zgit::text_input, zgit::eol_lf, 0},
        {"[core]\neol = crlf\n", zgit::text_text, zgit::eol_crlf, 0},
        {"[core]\nautocrlf = false\neol = lf\n", zgit::text_unspecified, zgit::eol_native, 0},
        {"[gui]\nencoding = latin1\n", zgit::text_unspecified, zgit::eol_native, 1},
        {"[gui]\nencoding = no-such\n", zgit::text_unspecified, zgit::eol_native, 0},
    };
    zgit::posix_file_system fs;
    for (default_case const& d : cases) {
        SP<zgit::config> const c = zgit::parse_config_text(d.config);
        ASSERT_TRUE(c) << d.config;
        // A new store for each case, so no default carries over from the case before. The fixture
        // writes no rules, so the lookup shows the defaults alone.
        SP<zgit::attributes> const store(new zgit::attributes(&fs, f.path("repo")));
        store->reload_attributes(f.path("repo/.git"), *c, false, {});
        zgit::file_attributes const a = store->lookup_attributes("some/file");
        EXPECT_EQ(int(a.text), int(d.text)) << d.config;
        EXPECT_EQ(int(a.eol), int(d.eol)) << d.config;
        EXPECT_EQ(a.encoding, d.encoding) << d.config;
    }
}

TEST(attributes, unset_text_takes_the_default_and_encodings_pair_up) {
    git_fixture f;
    f.git_ok("", {"init", "-q", "repo"});
    f.write("repo/.gitattributes", "* text\n*.d !text !eol\n*.e encoding=latin1 working-tree-encoding=UTF-16\n");
    zgit::posix_file_system fs;
    SP<zgit::config> const c = zgit::parse_config_text("[core]\nautocrlf = true\n");
    SP<zgit::attributes> const store(new zgit::attributes(&fs, f.path("repo")));
    store->reload_attributes(f.path("repo/.git"), *c, false, {});
    // The line for *.d takes back the text that the star rule gave, so both fields fall through to
    // what autocrlf = true implies.
    zgit::file_attributes const d = store->lookup_attributes("x.d");
    EXPECT_EQ(int(d.text), int(zgit::text_autocrlf));
    EXPECT_EQ(int(d.eol), int(zgit::eol_crlf));
    zgit::file_attributes const e = store->lookup_attributes("x.e");
    EXPECT_EQ(e.encoding, 1);
    EXPECT_EQ(e.worktree_encoding, 37);
    // With both attributes set, the blob encoding is not the plain field: encoding is 1, yet the
    // pair gives 38.
    EXPECT_EQ(zgit::blob_encoding(e), 38);
    EXPECT_EQ(zgit::worktree_encoding(e), 37);
    EXPECT_EQ(zgit::encoding_from_name("utf-8-bom"), 39);
    // Names match in any case but are not trimmed, so the trailing space makes this one unknown.
    EXPECT_EQ(zgit::encoding_from_name("UTF-8 "), 0);
}

TEST(attributes, case_insensitive_stores_match_any_case) {
    git_fixture f;
    f.git_ok("", {"init", "-q", "repo"});
    f.write("repo/.gitattributes", "*.TXT text\n");
    f.write("repo/Sub/.gitattributes", "Deep/*.C eol=crlf\n");
    zgit::posix_file_system fs;
    SP<zgit::config> const c = zgit::parse_config_text("");
    for (bool ignore_case : {false, true}) {
        SP<zgit::attributes> const store(new zgit::attributes(&fs, f.path("repo")));
        store->reload_attributes(f.path("repo/.git"), *c, ignore_case, {});
        EXPECT_EQ(store->lookup_attributes("a.txt").text == zgit::text_text, ignore_case);
        // Sub is spelled as on disk in both rounds; only Deep and the .C ending differ in case, so
        // this tests the pattern and not the search for the folder.
        EXPECT_EQ(store->lookup_attributes("Sub/deep/x.c").eol == zgit::eol_crlf, ignore_case);
        EXPECT_TRUE(store->lookup_attributes("a.TXT").text == zgit::text_text);
    }
}

TEST(attributes, oversized_lines_and_files_are_not_read) {
    git_fixture f;
    f.git_ok("", {"init", "-q", "repo"});
    std::string const long_pattern(zgit::longest_attribute_line, 'a');
    // With a limit of L, the first line has L + 5 characters and the second L - 1, or L with its
    // newline. The short pattern has no wildcard, so it cannot match the long path by accident.
    f.write("repo/.gitattributes", long_pattern + " text\n" + long_pattern.substr(6) + " text\n");
    zgit::posix_file_system fs;
    SP<zgit::config> const c = zgit::parse_config_text("");
    SP<zgit::attributes> const store(new zgit::attributes(&fs, f.path("repo")));
    store->reload_attributes(f.path("repo/.git"), *c, false, {});
    EXPECT_EQ(int(store->lookup_attributes(long_pattern).text), int(zgit::text_unspecified));
    EXPECT_EQ(int(store->lookup_attributes(long_pattern.substr(6)).text), int(zgit::text_text));
}

}  // namespace

namespace {

TEST(attributes_threads, folders_loaded_on_demand_by_many_readers_and_reloads_give_one_answer) {
    git_fixture f;
    f.git_ok("", {"init", "-q", "repo"});
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
        std::string const folder = "d" + std::to_string(i);
        f.write("repo/" + folder + "/.gitattributes", "*.c text eol=crlf\n*.h -text\n");
        paths.push_back(folder + "/x.c");
        // The folder deeper has no rules of its own, so y.h must take them from the folder above.
        // Neither path exists on disk; lookups go by name.
        paths.push_back(folder + "/deeper/y.h");
    }
    zgit::posix_file_system fs;
    SP<zgit::config> const c = zgit::parse_config_text("");
    SP<zgit::attributes> const store(new zgit::attributes(&fs, f.path("repo")));
    store->reload_attributes(f.path("repo/.git"), *c, false, {});
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it. The rest is held by reference and
        // has to outlive the joins below.
        readers.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (size_t i = 0; i < paths.size(); ++i) {
                    // Readers start 7 paths apart, so they meet different folders at the same
                    // time: thread 3 starts at 21 and wraps round after index 79.
                    std::string const& path = paths[(i + t * 7) % paths.size()];
                    zgit::file_attributes const a = store->lookup_attributes(path);
                    bool const is_c = path.ends_with(".c");
                    if (int(a.text) != (is_c ? 2 : 1) || int(a.eol) != (is_c ? 3 : 1)) ++wrong;
                }
            }
        });
    }
    // Runs while the readers look up. The rules on disk stay the same, so a reader that sees a
    // half-loaded store shows up as a wrong answer.
    for (int i = 0; i < 10; ++i) store->reload_attributes(f.path("repo/.git"), *c, false, {});
    for (auto& r : readers) r.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
