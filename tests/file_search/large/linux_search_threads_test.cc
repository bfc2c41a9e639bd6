// The engine over the linux-source tree (a git work tree, unpacked once per
// build folder by bench/catalogue/unpack_linux_tree.sh) against two
// independent searches: over git's ignore rules it finds the (file, line)
// pairs `rg --hidden -g '!.git'` finds, and without them those of
// `grep -rnI --exclude-dir=.git`, for literal and regex patterns, with
// case and without.
//
// Where the engine differs on purpose, the comparison says so:
// - Files holding a NUL byte are binary to all three and left out by both
//   peers; the engine reports one with a NUL among its first characters as
//   binary with its count and no lines. Such files, and files holding a CR,
//   whose line breaks the engine normalises (a lone CR starts a line there,
//   and "$" matches before CR LF), are compared separately: a binary
//   report must be for a file with a NUL.
// - grep in a UTF-8 locale skips files that are not UTF-8 as binary; the
//   engine reads them as Latin-1 (rg too, byte by byte), so the comparison
//   with grep leaves them out.
// - A regex that can cross a line break (`\s`, a negated class) matches across lines in the
//   engine, which searches the whole text; the peers search line by line.
//   For such a pattern every pair a peer finds must be found, and every
//   further line must be one that a match only passes through from or to
//   another line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/parsed_pattern.h"
#include "core/path_functions.h"
#include "core/utf_conversions.h"
#include "file_search/search_spec.h"
#include "tests/file_search/run_search.h"
#include "tests/support/oracle.h"

namespace {

using found_line = std::pair<std::string, uint32_t>;  // path below the root, 1-based line

std::vector<std::string> operator+(std::vector<std::string> a, std::vector<std::string> const& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct pattern_case {
    char const* text;
    bool regex;
    bool spans_lines = false;
    // Found only in files that git's rules ignore (".*" leaves out the
    // tree's dot files).
    bool ignored_only = false;
    bool ignore_case = false;
};

pattern_case const literal_cases[] = {
    {"spin_lock_irqsave", false},
    {"EXPORT_SYMBOL_GPL(", false},
    {"MODULE_LICENSE(\"GPL\")", false},
    {"kfree(", false},
    {"#include <linux/module.h>", false},
    {"->next", false},
    {"struct device *dev", false},
    {"return -EINVAL;", false},
    {"TODO", false},
    {"i.e.", false},
    {"$(CONFIG_", false},
    {"printk(KERN_", false},
    {"unsigned long flags;", false},
    {"DEFINE_MUTEX", false},
    {"[0]", false},
    {"\\n\"", false},
    {"/**", false},
    {"a+b", false},
    {"??", false},
    {"Signed-off-by", false},
    {"ForEachMacros", false, false, true},
};

pattern_case const regex_cases[] = {
    {"spin_lock(_irq)?\\(", true},
    {"\\bu(8|16|32|64) [a-z]+;", true},
    {"^#define [A-Z_]+\\t0x[0-9a-fA-F]+", true},
    {"EXPORT_SYMBOL(_GPL)?\\([a-z_]+\\)", true},
    {"[a-z]+_init\\(void\\)", true},
    {"^static int [a-z_]+\\(", true},
    {"0x[0-9a-f]{8}[,;) ]", true},
    {"(?i)mutex_lock_nested", true},
    {"TODO|FIXME|XXX", true},
    {"\\t\\t\\t\\treturn -E[A-Z]+", true},
    {"^[ \\t]+\\*/", true},
    {"\\(\\*[a-z_]+\\)\\(", true},
    {"\\bgoto [a-z_]+;", true},
    {"[[:digit:]]{6,}", true},
    {"\\d+\\.\\d+\\.\\d+", true},
    {"\\w+_unlock\\b", true},
    // A negated class matches the line break before the line.
    {"[^a-z]kmalloc\\(", true, true},
    {"^\\}", true},
    {"int\\s+ret;", true, true},
    {"else\\s*\\{", true, true},
};

// Without case: the peers fold case by Unicode's simple folding, as the
// engine does (a fold that differed would show as a line one side finds).
pattern_case const no_case_cases[] = {
    {"copyright (c)", false, false, false, true},
    {"Spin_Lock_IrqSave", false, false, false, true},
    {"kconfig", false, false, false, true},
    {"export_SYMBOL_gpl(", false, false, false, true},
    {"mutex_(un)?lock\\(", true, false, false, true},
    {"^#if(n)?def config_[a-z0-9_]+$", true, false, false, true},
    {"#include <LINUX/[a-z]+\\.H>", true, false, false, true},
};

// CTest names each case after this text, and a "[" or "]" in a name splits
// the list its labels are set from, so they are written as escapes.
void PrintTo(pattern_case const& c, std::ostream* out) {
    for (char const* at = c.text; *at; ++at) {
        if (*at == '[') *out << "\\x5b";
        else if (*at == ']') *out << "\\x5d";
        else *out << *at;
    }
}

std::string const& linux_root() {
    static std::string const root = [] {
        std::string const data = branch_path(substring(this_executable_path())).str() + "/../bench-data";
        std::string const command =
            test_support::source_dir() + "/bench/catalogue/unpack_linux_tree.sh '" + data + "' >&2";
        if (std::system(command.c_str()) != 0) return std::string();
        return std::filesystem::canonical(data + "/linux").string();
    }();
    return root;
}

// The files holding a NUL byte, those holding a CR, and those that are not
// UTF-8, below the root.
struct special_files {
    std::set<std::string> nul;
    std::set<std::string> cr;
    std::set<std::string> not_utf8;
};

special_files const& specials() {
    static special_files const files = [] {
        std::string const out = test_support::run_python(R"(
import os, sys
root = sys.argv[1]
for folder, dirs, names in os.walk(root):
    dirs[:] = [d for d in dirs if d != '.git']
    for n in names:
        p = os.path.join(folder, n)
        if os.path.islink(p) or not os.path.isfile(p):
            continue
        data = open(p, 'rb').read()
        rel = os.path.relpath(p, root)
        if b'\0' in data:
            print('nul', rel)
        if b'\r' in data:
            print('cr', rel)
        try:
            data.decode('utf-8')
        except UnicodeDecodeError:
            print('not_utf8', rel)
)",
                                                         {}, {linux_root()});
        special_files f;
        size_t at = 0;
        while (at < out.size()) {
            size_t const end = out.find('\n', at);
            std::string const line = out.substr(at, end - at);
            at = end == std::string::npos ? out.size() : end + 1;
            if (line.rfind("nul ", 0) == 0) f.nul.insert(line.substr(4));
            if (line.rfind("cr ", 0) == 0) f.cr.insert(line.substr(3));
            if (line.rfind("not_utf8 ", 0) == 0) f.not_utf8.insert(line.substr(9));
        }
        return f;
    }();
    return files;
}

// grep in a UTF-8 locale takes a file that is not UTF-8 for binary and
// skips it, where the engine reads it as Latin-1: such files are compared
// only with rg.
bool is_special(std::string const& path, bool utf8_only) {
    return specials().nul.count(path) || specials().cr.count(path) || (utf8_only && specials().not_utf8.count(path));
}

// Parses "ROOT/PATH\0LINE:TEXT\n" records.
std::set<found_line> peer_lines(std::vector<std::string> const& argv, bool utf8_only) {
    test_support::command_output const run = test_support::run_command(argv);
    // Both exit 1 when nothing matched.
    EXPECT_TRUE(run.exit_status == 0 || run.exit_status == 1) << argv[0] << " " << run.exit_status;
    std::set<found_line> out;
    size_t at = 0;
    while (at < run.out.size()) {
        size_t end = run.out.find('\n', at);
        if (end == std::string::npos) end = run.out.size();
        size_t const nul = run.out.find('\0', at);
        if (nul < end) {
            std::string const path = run.out.substr(at + linux_root().size() + 1, nul - at - linux_root().size() - 1);
            uint32_t const line = static_cast<uint32_t>(std::strtoul(run.out.c_str() + nul + 1, nullptr, 10));
            if (!is_special(path, utf8_only)) out.emplace(path, line);
        }
        at = end + 1;
    }
    return out;
}

struct engine_lines {
    std::set<found_line> lines;
    // Lines that every match on them only passes through.
    std::set<found_line> continuation;
    std::vector<std::string> binary_paths;
};

engine_lines search_with_engine(pattern_case const& c, bool use_gitignore) {
    search_spec spec;
    spec.pattern = convert_utf8_to_utf32(substring(c.text));
    spec.regex = c.regex;
    spec.case_sensitive = !c.ignore_case;
    spec.use_gitignore = use_gitignore;
    if (!use_gitignore) spec.folder_filter.exclude.push_back(parse_pattern(substring(".git")));
    spec.add_root(substring(linux_root()));
    file_search_test::recorded_search const r = file_search_test::run_search(&spec);
    EXPECT_EQ(r.calls_after_finished, 0);
    engine_lines out;
    for (file_search_result const& f : r.reports) {
        std::string const path = f.path.substr(linux_root().size() + 1);
        EXPECT_TRUE(f.kind == file_result_ok || f.kind == file_result_binary) << path << " " << f.kind;
        if (f.kind == file_result_binary) out.binary_paths.push_back(path);
        if (is_special(path, !use_gitignore)) continue;
        for (result_line const& l : f.lines) {
            out.lines.emplace(path, l.line + 1);
            bool passes = !l.regions.empty();
            for (SelectionRegion const& region : l.regions)
                passes = passes && (region.begin() < 0 || region.end() > int64_t(l.text.size()));
            if (passes) out.continuation.emplace(path, l.line + 1);
        }
    }
    return out;
}

void expect_same_lines(pattern_case const& c, engine_lines const& ours, std::set<found_line> const& peer,
                       char const* peer_name, bool may_be_empty) {
    std::vector<found_line> missing, extra;
    for (found_line const& l : peer)
        if (!ours.lines.count(l)) missing.push_back(l);
    for (found_line const& l : ours.lines)
        if (!peer.count(l) && !(c.spans_lines && ours.continuation.count(l))) extra.push_back(l);
    auto shown = [](std::vector<found_line> const& v) {
        std::string s;
        for (size_t i = 0; i < v.size() && i < 8; ++i) s += "\n  " + v[i].first + ":" + std::to_string(v[i].second);
        return s;
    };
    EXPECT_TRUE(missing.empty()) << c.text << ": " << missing.size() << " lines only " << peer_name << " finds"
                                 << shown(missing);
    EXPECT_TRUE(extra.empty()) << c.text << ": " << extra.size() << " lines only the engine finds" << shown(extra);
    EXPECT_TRUE(may_be_empty || !peer.empty()) << c.text << ": a pattern that finds nothing shows nothing";
    for (std::string const& path : ours.binary_paths)
        EXPECT_TRUE(specials().nul.count(path)) << path << " reported binary without a NUL byte";
}

class linux_search_threads : public ::testing::TestWithParam<pattern_case> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/src/linux-source-6.1.tar.xz"))
            GTEST_SKIP() << "/usr/src/linux-source-6.1.tar.xz is missing (Debian's linux-source-6.1)";
        for (char const* program : {"rg", "grep", "git", "python3"})
            if (!test_support::have_program(program)) GTEST_SKIP() << program << " is missing";
        ASSERT_FALSE(linux_root().empty()) << "unpack_linux_tree.sh failed";
        // The comparison leaves out the special files: they must be few.
        ASSERT_LT(specials().nul.size() + specials().cr.size(), 400u);
        ASSERT_LT(specials().not_utf8.size(), 400u);
    }
};

TEST_P(linux_search_threads, over_git_ignore_rules_finds_what_ripgrep_finds) {
    pattern_case const& c = GetParam();
    std::vector<std::string> argv{"rg", "--no-heading", "-n", "--null", "--hidden", "-g", "!.git"};
    if (!c.regex) argv.push_back("-F");
    if (c.ignore_case) argv.push_back("-i");
    std::set<found_line> const peer =
        peer_lines(argv + std::vector<std::string>{"-e", c.text, linux_root()}, false);
    expect_same_lines(c, search_with_engine(c, true), peer, "rg", c.ignored_only);
}

TEST_P(linux_search_threads, without_ignore_rules_finds_what_grep_finds) {
    pattern_case const& c = GetParam();
    std::set<found_line> const peer = [&] {
        // Characters, as the engine reads them. (grep's "\\b" still knows
        // only ASCII letters: no pattern here puts one beside another letter.)
        setenv("LC_ALL", "C.UTF-8", 1);
        std::vector<std::string> argv{"grep", "-rnIZ", "--exclude-dir=.git", c.regex ? "-P" : "-F"};
        if (c.ignore_case) argv.push_back("-i");
        return peer_lines(argv + std::vector<std::string>{"-e", c.text, linux_root()}, true);
    }();
    expect_same_lines(c, search_with_engine(c, false), peer, "grep", false);
}

INSTANTIATE_TEST_SUITE_P(literal, linux_search_threads, ::testing::ValuesIn(literal_cases));
INSTANTIATE_TEST_SUITE_P(regex, linux_search_threads, ::testing::ValuesIn(regex_cases));
INSTANTIATE_TEST_SUITE_P(no_case, linux_search_threads, ::testing::ValuesIn(no_case_cases));

}  // namespace
