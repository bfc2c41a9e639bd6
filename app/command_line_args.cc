/*
 * Sorts the program's arguments into flags, commands and absolute paths, all held by one record.
 * Each argument is tried as a whole flag name, then as an option with a value, then as a cluster
 * of letters, and what is left is taken as a path. Two tables map names and letters to the flags
 * they set, so the long and the short form write the same field. Paths share one routine that
 * resolves them against the home folder or the current directory.
 */
#include "app/command_line_args.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/build_info.h"
#include "core/file_operations.h"
#include "core/path_functions.h"

namespace {

// Pairs an option with a pointer to the member it sets, so a new flag takes a table row and no new
// branch.
struct flag_option {
    char const* name;
    bool command_line_args::*flag;
};

constexpr flag_option flag_options[] = {
    {"--safe-mode", &command_line_args::safe_mode},   {"--multiinstance", &command_line_args::multi_instance},
    {"--debug", &command_line_args::debug},           {"--new-window", &command_line_args::new_window},
    {"--add", &command_line_args::add},               {"--help", &command_line_args::help},
    {"--version", &command_line_args::version},       {"--wait", &command_line_args::wait},
    {"--background", &command_line_args::background}, {"--stay", &command_line_args::stay},
};

struct letter_option {
    char letter;
    bool command_line_args::*flag;
};

// --safe-mode and --multiinstance have no letter form.
constexpr letter_option letter_options[] = {
    {'a', &command_line_args::add},  {'b', &command_line_args::background}, {'d', &command_line_args::debug},
    {'h', &command_line_args::help}, {'n', &command_line_args::new_window}, {'s', &command_line_args::stay},
    {'v', &command_line_args::version}, {'w', &command_line_args::wait},
};

substring home_folder() {
    char const* home = std::getenv("HOME");
    return home ? substring(home) : substring();
}

// The absolute form of a path argument; false when it names nothing.
bool full_argument_path(substring current_dir, substring argument, std::string* out) {
    bool const from_home = !argument.empty() && argument.begin[0] == '~';
    if (from_home) {
        // With HOME at /home/u, ~/src/ loses the tilde and the slash after it, then its last
        // slash, and ends as /home/u/src. The slash after the tilde has to go, because a rest
        // starting with one would read as an absolute path. ~src gives the same result as ~/src.
        argument = argument.substr(1);
        if (!argument.empty() && argument.begin[0] == '/') argument = argument.substr(1);
    }
    if (argument.empty()) return false;
    // The root keeps its "/": without it the path would name the current directory.
    if (argument.length() > 1 && argument.end[-1] == '/') --argument.end;
    if (from_home) {
        // With no home folder the rest is taken against the current directory.
        *out = make_full_path(current_dir, make_full_path(home_folder(), argument));
    } else {
        *out = make_full_path(current_dir, argument);
    }
    return true;
}

// An argument that names nothing adds no entry, so the list gets no empty path.
void add_full_path(substring current_dir, substring argument, std::vector<std::string>* paths) {
    std::string path;
    if (full_argument_path(current_dir, argument, &path)) paths->push_back(std::move(path));
}

// Letters add up: nw sets both new_window and wait. A letter that is not in the table is passed
// over.
void set_letter_flags(substring cluster, command_line_args* args) {
    for (char const* p = cluster.begin; p != cluster.end; ++p) {
        for (letter_option const& option : letter_options) {
            if (option.letter == *p) args->*option.flag = true;
        }
    }
}

// Compares the whole text, so --waiting does not match --wait; false tells the caller to try the
// other forms.
bool set_flag_option(substring argument, command_line_args* args) {
    for (flag_option const& option : flag_options) {
        if (argument == option.name) {
            args->*option.flag = true;
            return true;
        }
    }
    return false;
}

}  // namespace

void parse_command_line(int argc, char const* const* argv, command_line_args* args) {
    std::string const cwd = get_current_directory();
    // This keeps a pointer and no copy, so argv must outlive the record.
    if (argc >= 1) args->argv0 = argv[0];
    for (int i = 1; i < argc; ++i) {
        substring const argument(argv[i]);
        // A value is taken whatever it looks like: --project --wait files "--wait" as a project
        // path.
        bool const has_value = i + 1 < argc;
        if (set_flag_option(argument, args)) continue;
        if (argument == "--project") {
            if (has_value) add_full_path(cwd, argv[++i], &args->projects);
        } else if (argument == "--command") {
            if (has_value) args->commands.push_back(argv[++i]);
        } else if (argument == "--file") {
            // No sorting by extension here: --file a.corvane-project stays in files.
            if (has_value) add_full_path(cwd, argv[++i], &args->files);
        } else if (argument == "--fwdargv0") {
            if (has_value) args->argv0 = argv[++i];
        } else if (argument == "--") {
            // Uses up the remaining arguments, so the outer loop ends too; after -- even - and
            // --add are paths.
            for (++i; i < argc; ++i) classify_path_argument(cwd, argv[i], args);
        } else if (argument.begins_with("--")) {
            // Not ours, or looked for by main.
        } else if (argument == "-") {
            args->read_stdin = true;
        } else if (argument.begins_with("-")) {
            // Long options must be sorted out before this point: --crawl read as letters would set
            // add and wait.
            set_letter_flags(argument.substr(1), args);
        } else {
            classify_path_argument(cwd, argument, args);
        }
    }
}

void classify_path_argument(substring current_dir, substring argument, command_line_args* args) {
    std::string path;
    if (!full_argument_path(current_dir, argument, &path)) return;
    // The extension comes from the resolved path, which has lost its trailing slash, so
    // x.corvane-project/ also counts as a project.
    substring const ext = extension(path);
    if (ext == "corvane-project") {
        args->projects.push_back(std::move(path));
    } else if (ext == "corvane-workspace") {
        args->workspaces.push_back(std::move(path));
    } else {
        args->files.push_back(std::move(path));
    }
}

void print_usage(substring program_name) {
    // %.*s takes an int length and then the pointer, so the name need not end in a zero byte. Five
    // usage lines show the name, hence the five n, name pairs after the build number; another such
    // line needs another pair.
    int const n = static_cast<int>(program_name.length());
    // An empty name may come with a null pointer, which printf must not be given.
    char const* const name = program_name.empty() ? "" : program_name.begin;
    std::printf(
        "Corvane Text build %s\n"
        "\n"
        "Usage: %.*s [arguments] [files]         Edit the given files\n"
        "   or: %.*s [arguments] [directories]   Open the given directories\n"
        "   or: %.*s [arguments] -- [files]      Edit files that may start with '-'\n"
        "   or: %.*s [arguments] -               Edit stdin\n"
        "   or: %.*s [arguments] - >out          Edit stdin and write the edit to stdout\n"
        "\n"
        "Arguments:\n"
        "  --project <project>:    Load the given project\n"
        "  --command <command>:    Run the given command\n"
        "  -n or --new-window:     Open a new window\n"
        "  --launch-or-new-window: Only open a new window if the application is open\n"
        "  -a or --add:            Add folders to the current window\n"
        "  -w or --wait:           Wait for the files to be closed before returning\n"
        "  -b or --background:     Don't activate the application\n"
        "  --safe-mode:            Launch using a sandboxed (clean) environment\n"
        "  -h or --help:           Show help (this message) and exit\n"
        "  -v or --version:        Show version and exit\n"
        "\n"
        "Filenames may be given a :line or :line:column suffix to open at a specific\n"
        "location.\n"
        "\n",
        build_number, n, name, n, name, n, name, n, name, n, name);
}
