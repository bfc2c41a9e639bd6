#pragma once
// git as the oracle of the line diff: `git diff --no-index` on two files in
// a temporary folder, its output without the header lines, and the runs of
// changed lines in it.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/line_diff/line_hunk.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace line_diff_testing {

class git_diff_oracle {
public:
    bool ready() const { return !folder.path().empty(); }

    // The hunks git prints with 3 lines of context and of inter-hunk
    // context, from the first hunk header on, each header cut after its
    // closing "@@". False when git fails.
    bool diff(std::string const& old_text, std::string const& new_text, std::vector<std::string> const& options,
              std::string* hunks) {
        write(folder.path() + "/old", old_text);
        write(folder.path() + "/new", new_text);
        std::vector<std::string> argv = {"env",
                                         "GIT_CONFIG_NOSYSTEM=1",
                                         "GIT_CONFIG_GLOBAL=/dev/null",
                                         "git",
                                         "-C",
                                         folder.path(),
                                         "-c",
                                         "core.autocrlf=false",
                                         "diff",
                                         "--no-index",
                                         "--text",
                                         "--no-color",
                                         "--no-ext-diff",
                                         "--no-indent-heuristic",
                                         "--inter-hunk-context=3"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back("old");
        argv.push_back("new");
        test_support::command_output const run = test_support::run_command(argv);
        if (run.exit_status != 0 && run.exit_status != 1) return false;
        *hunks = without_headers(run.out);
        return true;
    }

private:
    static void write(std::string const& path, std::string const& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    static std::string without_headers(std::string const& out) {
        size_t first = out.compare(0, 3, "@@ ") == 0 ? 0 : out.find("\n@@ ");
        if (first == std::string::npos) return {};
        if (first) ++first;
        std::string body;
        std::istringstream lines(out.substr(first));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.compare(0, 3, "@@ ") == 0) line.resize(line.find(" @@", 3) + 3);
            body += line + "\n";
        }
        return body;
    }

    test_support::temporary_folder folder;
};

// The runs of "-" and "+" lines in unified-diff hunks, as line hunks with
// 0-based starts.
inline std::vector<zgit::line_hunk> changed_runs(std::string const& hunks) {
    std::vector<zgit::line_hunk> runs;
    std::istringstream lines(hunks);
    std::string line;
    int64_t old_line = 0, new_line = 0;
    bool in_run = false;
    while (std::getline(lines, line)) {
        if (line.compare(0, 2, "@@") == 0) {
            long a = 0, b = 1, c = 0, d = 1;
            char const* p = line.c_str() + 4;
            char* end = nullptr;
            a = std::strtol(p, &end, 10);
            if (*end == ',') b = std::strtol(end + 1, &end, 10);
            c = std::strtol(end + 2, &end, 10);
            if (*end == ',') d = std::strtol(end + 1, &end, 10);
            old_line = b ? a - 1 : a;
            new_line = d ? c - 1 : c;
            in_run = false;
            continue;
        }
        if (line.empty() || line[0] == '\\') continue;
        if (line[0] == ' ') {
            ++old_line, ++new_line;
            in_run = false;
            continue;
        }
        if (!in_run) runs.push_back({old_line, 0, new_line, 0});
        in_run = true;
        if (line[0] == '-')
            ++runs.back().old_count, ++old_line;
        else
            ++runs.back().new_count, ++new_line;
    }
    return runs;
}

}  // namespace line_diff_testing
