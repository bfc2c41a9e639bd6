/*
 * Checks how command line arguments are sorted into files, projects, workspaces, commands and
 * flags, first through the whole parser and then through the path rules alone. The parser tests
 * build an expected record and compare it with the parsed one as text. Relative paths there depend
 * on the real working directory, while the path tests pass a fixed one. Both depend on HOME, so
 * the tests that use "~" set it for their own duration and put it back afterwards.
 */
#include "app/command_line_args.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace {

// Every field of a record on its own line, so a mismatch shows which one.
std::string describe(command_line_args const& args) {
    std::string text;
    // Brackets around each value make an empty string or a stray space visible: two files print as
    // "files [a] [b]", and an empty list as the bare name.
    auto list = [&](char const* name, std::vector<std::string> const& values) {
        text += name;
        for (std::string const& v : values) text += " [" + v + "]";
        text += "\n";
    };
    list("files", args.files);
    list("projects", args.projects);
    list("workspaces", args.workspaces);
    list("commands", args.commands);
    text += "activation_token [" + args.activation_token + "]\n";
    // A null argv0 is printed as a word of its own, since building a std::string from a null
    // pointer is undefined.
    text += std::string("argv0 ") + (args.argv0 ? "[" + std::string(args.argv0) + "]" : "null") + "\n";
    std::pair<char const*, bool> const flags[] = {
        {"debug", args.debug},
        {"multi_instance", args.multi_instance},
        {"new_window", args.new_window},
        {"add", args.add},
        {"wait", args.wait},
        {"background", args.background},
        {"stay", args.stay},
        {"help", args.help},
        {"version", args.version},
        {"safe_mode", args.safe_mode},
        {"read_stdin", args.read_stdin},
        {"write_stdout", args.write_stdout},
    };
    // Only flags that are set are printed, so a mismatch shows just the names that differ and not
    // a full table of false values.
    for (auto const& [name, set] : flags) {
        if (set) text += std::string(name) + "\n";
    }
    return text;
}

// Sets HOME for one scope, or removes it when given null, and restores the earlier state at the
// end. The environment belongs to the whole process, so two of these must nest and not overlap
// across threads.
class scoped_home {
public:
    explicit scoped_home(char const* home) {
        // The old value is copied before HOME is changed, because the pointer from getenv may not
        // survive a later setenv or unsetenv.
        if (char const* old = std::getenv("HOME")) saved_ = old;
        if (home) {
            setenv("HOME", home, 1);
        } else {
            unsetenv("HOME");
        }
    }
    ~scoped_home() {
        if (saved_) {
            setenv("HOME", saved_->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
    }

private:
    // Empty when HOME was not set at all, which is different from HOME set to an empty string: the
    // destructor removes the variable in the first case and sets it to "" in the second.
    std::optional<std::string> saved_;
};

// Returns an empty string when getcwd fails, which includes a path that does not fit the buffer
// with its terminator.
std::string current_dir() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// The process's own directory joined with a relative name, written out the
// plain way (the test runs from a build folder with no "." or ".." in it).
std::string in_cwd(std::string const& name) {
    std::string const cwd = current_dir();
    // At the root the slash is already there, so "/" and "a" give "/a" and not "//a".
    return cwd == "/" ? "/" + name : cwd + "/" + name;
}

char const* const program = "/usr/bin/corvane_text";

// Puts the program name in front, as a real argv has it, so the cases list only what follows. The
// vector dies on return, but the strings it points to are literals, so an argv0 pointing at one
// stays valid in the returned record.
command_line_args parsed(std::vector<char const*> arguments) {
    arguments.insert(arguments.begin(), program);
    command_line_args args;
    parse_command_line(static_cast<int>(arguments.size()), arguments.data(), &args);
    return args;
}

struct parse_case {
    std::vector<char const*> arguments;
    // A plain function pointer is enough because the lambdas in the table capture nothing; in_cwd
    // and the other helpers are at namespace scope.
    void (*expect)(command_line_args* e);  // changes from a record holding only argv0
};

TEST(parse_command_line, sorts_options_and_paths) {
    // Must come before the table, and stay alive through the loop, since the "~" cases expect
    // paths under /home/tester when they are parsed.
    scoped_home home("/home/tester");
    using record = command_line_args*;
    parse_case const cases[] = {
        {{}, [](record) {}},
        {{"--safe-mode", "--multiinstance", "--debug", "--new-window", "--add", "--help", "--version", "--wait",
          "--background", "--stay"},
         [](record r) {
             r->safe_mode = r->multi_instance = r->debug = r->new_window = r->add = true;
             r->help = r->version = r->wait = r->background = r->stay = true;
         }},
        // Clusters of one-letter options; unknown letters are ignored.
        {{"-abz"}, [](record r) { r->add = r->background = true; }},
        {{"-dhnsvw"}, [](record r) { r->debug = r->help = r->new_window = r->stay = r->version = r->wait = true; }},
        {{"-"}, [](record r) { r->read_stdin = true; }},
        {{"-a", "--add", "-a"}, [](record r) { r->add = true; }},
        // Unknown "--" options, including the ones main looks for itself.
        {{"--crawl", "--detached", "--launch-or-new-window", "--unknown", "--project=x"}, [](record) {}},
        // A value option that comes last is ignored.
        {{"--project"}, [](record) {}},
        {{"--command"}, [](record) {}},
        {{"--file"}, [](record) {}},
        {{"--fwdargv0"}, [](record) {}},
        {{"--fwdargv0", "/opt/first", "--fwdargv0", "/opt/last/editor"}, [](record r) { r->argv0 = "/opt/last/editor"; }},
        // Values are taken whatever they look like.
        {{"--command", "open_file {\"file\": \"--help\"}", "--command", "exit"},
         [](record r) { r->commands = {"open_file {\"file\": \"--help\"}", "exit"}; }},
        {{"--file", "-n"}, [](record r) { r->files = {in_cwd("-n")}; }},
        // The extension decides for plain path arguments only.
        {{"p.corvane-project"}, [](record r) { r->projects = {in_cwd("p.corvane-project")}; }},
        {{"--file", "p.corvane-project"}, [](record r) { r->files = {in_cwd("p.corvane-project")}; }},
        {{"w.corvane-workspace"}, [](record r) { r->workspaces = {in_cwd("w.corvane-workspace")}; }},
        {{"--project", "some/folder/"}, [](record r) { r->projects = {in_cwd("some/folder")}; }},
        {{"--project", "~/"}, [](record) {}},
        {{"--project", "a", "--project", "/b/p.corvane-project"},
         [](record r) { r->projects = {in_cwd("a"), "/b/p.corvane-project"}; }},
        {{"--project", "~/work/p.corvane-project"},
         [](record r) { r->projects = {"/home/tester/work/p.corvane-project"}; }},
        // After "--" everything is a path.
        {{"--", "-n", "--help", "-", "--"},
         [](record r) { r->files = {in_cwd("-n"), in_cwd("--help"), in_cwd("-"), in_cwd("--")}; }},
        {{"-w", "notes.txt", "--", "x.corvane-workspace", "-b"},
         [](record r) {
             // The "--" turns "-b" into a file name but does not switch off sorting by extension,
             // so x.corvane-workspace still lands among the workspaces. The "-w" stands before it
             // and still counts as an option.
             r->files = {in_cwd("notes.txt"), in_cwd("-b")};
             r->workspaces = {in_cwd("x.corvane-workspace")};
             r->wait = true;
         }},
        {{"a/./b/../c.txt"}, [](record r) { r->files = {in_cwd("a/c.txt")}; }},
        // A line and column suffix stays in the path for the instance to read.
        {{"notes.txt:12:3", "~/b.txt:7"}, [](record r) { r->files = {in_cwd("notes.txt:12:3"), "/home/tester/b.txt:7"}; }},
        {{"", "--file", ""}, [](record) {}},
    };
    for (parse_case const& c : cases) {
        std::string shown;
        for (char const* a : c.arguments) shown += std::string(" [") + a + "]";
        command_line_args expected;
        // Every case starts from this argv0 because parsed() always supplies the program name; the
        // --fwdargv0 case then overrides it, with the last value winning.
        expected.argv0 = program;
        c.expect(&expected);
        EXPECT_EQ(describe(parsed(c.arguments)), describe(expected)) << "arguments:" << shown;
    }
}

// With a count of zero and a null array there is no first element to read, so the parser must
// leave the record as it was.
TEST(parse_command_line, without_arguments_leaves_argv0_unset) {
    command_line_args args;
    parse_command_line(0, nullptr, &args);
    EXPECT_EQ(describe(args), describe(command_line_args{}));
}

TEST(parse_command_line, keeps_what_the_record_already_holds) {
    command_line_args args;
    args.safe_mode = true;
    args.files = {"/earlier"};
    // The path is absolute, so the result does not depend on the working directory. New files are
    // added after those already in the record, and "prog" is not taken for a path.
    char const* const argv[] = {"prog", "/later"};
    parse_command_line(2, argv, &args);
    EXPECT_EQ(args.files, (std::vector<std::string>{"/earlier", "/later"}));
    EXPECT_TRUE(args.safe_mode);
}

struct classify_case {
    char const* argument;
    char const* file;  // where the argument lands, or null when it is dropped
    char const* project;
    char const* workspace;
};

TEST(classify_path_argument, applies_the_path_rules) {
    scoped_home home("/home/tester");
    // One trailing slash is dropped before the extension is looked at, so "dir.corvane-project/"
    // is a project while "sub//" keeps a slash. The extension match is case-sensitive, must be at
    // the very end, and needs a name before it, so ".corvane-project" is a file. In "~//etc" the
    // part after "~/" is itself absolute and wins over the home folder.
    classify_case const cases[] = {
        {"notes.txt", "/work/here/notes.txt", nullptr, nullptr},
        {"/abs/notes.txt", "/abs/notes.txt", nullptr, nullptr},
        {"sub/", "/work/here/sub", nullptr, nullptr},
        {"sub//", "/work/here/sub/", nullptr, nullptr},
        {"/", "/", nullptr, nullptr},
        {".", "/work/here", nullptr, nullptr},
        {"./", "/work/here", nullptr, nullptr},
        {"..", "/work", nullptr, nullptr},
        {"./a/../b/./c", "/work/here/b/c", nullptr, nullptr},
        {"/x/./y/../z/", "/x/z", nullptr, nullptr},
        {"f.txt:12:3", "/work/here/f.txt:12:3", nullptr, nullptr},
        {"~/docs/a.txt", "/home/tester/docs/a.txt", nullptr, nullptr},
        {"~docs", "/home/tester/docs", nullptr, nullptr},  // no ~user form
        {"~//etc", "/etc", nullptr, nullptr},
        {"~", nullptr, nullptr, nullptr},
        {"~/", nullptr, nullptr, nullptr},
        {"", nullptr, nullptr, nullptr},
        {"a.corvane-project", nullptr, "/work/here/a.corvane-project", nullptr},
        {"dir.corvane-project/", nullptr, "/work/here/dir.corvane-project", nullptr},
        {"~/p/b.corvane-workspace", nullptr, nullptr, "/home/tester/p/b.corvane-workspace"},
        {".corvane-project", "/work/here/.corvane-project", nullptr, nullptr},
        {"a.corvane-project.bak", "/work/here/a.corvane-project.bak", nullptr, nullptr},
        {"a.CORVANE-PROJECT", "/work/here/a.CORVANE-PROJECT", nullptr, nullptr},
        {"a.corvane-project:3", "/work/here/a.corvane-project:3", nullptr, nullptr},
        {"x.corvane-project/notes", "/work/here/x.corvane-project/notes", nullptr, nullptr},
    };
    for (classify_case const& c : cases) {
        command_line_args args;
        classify_path_argument("/work/here", c.argument, &args);
        command_line_args expected;
        // Columns left null keep their lists empty, so an argument that lands in two lists, or in
        // the wrong one, fails the comparison.
        if (c.file) expected.files = {c.file};
        if (c.project) expected.projects = {c.project};
        if (c.workspace) expected.workspaces = {c.workspace};
        EXPECT_EQ(describe(args), describe(expected)) << "argument: [" << c.argument << "]";
    }
}

TEST(classify_path_argument, joins_the_home_folder_once) {
    // The trailing slash must not lead to "/home/tester//a". The ".." is resolved after joining,
    // so "~/../b" climbs out of the home folder: /home/tester/../b becomes /home/b.
    scoped_home home("/home/tester/");
    command_line_args args;
    classify_path_argument("/work/here", "~/a", &args);
    classify_path_argument("/work/here", "~/../b", &args);
    EXPECT_EQ(args.files, (std::vector<std::string>{"/home/tester/a", "/home/b"}));
}

TEST(classify_path_argument, takes_a_tilde_path_against_the_current_dir_without_a_home) {
    // With HOME removed the "~/" is still stripped, so the rest, "a", is joined to the given
    // directory and no folder called "~" appears in the result.
    scoped_home home(nullptr);
    command_line_args args;
    classify_path_argument("/work/here", "~/a", &args);
    EXPECT_EQ(args.files, std::vector<std::string>{"/work/here/a"});
}

}  // namespace
