#pragma once
// universal-ctags (CORVANE_CTAGS, the program's path) over the kernel's C
// files of tests/index/linux_crawl.h, and its tags of one kind: the peer
// the benchmarks over the kernel's index check their symbols against.

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <tuple>

#include "tests/index/linux_crawl.h"
#include "tests/support/child_process.h"

namespace index_test {

// Whether the ctags found is universal-ctags.
inline bool is_universal_ctags() {
    test_support::child_process version({CORVANE_CTAGS, "--version"}, {});
    return version.started() && version.finish(10000) == 0 &&
           version.out().find("Universal Ctags") != std::string::npos;
}

// Only C, .h included, links not followed: the files the crawl gets.
inline bool run_ctags(std::string const& tags_file) {
    test_support::child_process ctags({CORVANE_CTAGS, "-R", "--languages=C", "--langmap=C:.c.h", "--links=no",
                                       "--excmd=number", "-f", tags_file, linux_root()},
                                      {});
    return ctags.started() && ctags.finish(30 * 60 * 1000) == 0;
}

// ctags's tags of one kind letter as (file, name, line), relative paths.
using tag = std::tuple<std::string, std::string, int>;

inline std::set<tag> ctags_tags(std::string const& tags_file, char kind) {
    std::set<tag> tags;
    std::ifstream in(tags_file);
    std::string const root = linux_root() + "/";
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '!') continue;
        size_t const name_end = line.find('\t');
        size_t const file_end = line.find('\t', name_end + 1);
        size_t const address_end = line.find(";\"\t", file_end + 1);
        if (address_end == std::string::npos || address_end + 3 >= line.size()) continue;
        if (line[address_end + 3] != kind) continue;
        std::string file = line.substr(name_end + 1, file_end - name_end - 1);
        if (file.rfind(root, 0) == 0) file.erase(0, root.size());
        tags.insert({file, line.substr(0, name_end), std::atoi(line.c_str() + file_end + 1)});
    }
    return tags;
}

}  // namespace index_test
