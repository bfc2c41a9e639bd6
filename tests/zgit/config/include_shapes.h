#pragma once
// Repositories whose configuration includes other files in hostile shapes.

#include <string>

#include "tests/zgit/files/git_fixture.h"

namespace zgit_test {

inline std::string file_name(int n) { return "inc/" + std::to_string(n); }

// The include lines of one file.
inline std::string includes(std::string const& target, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += "[include]\n\tpath = " + target + "\n";
    return text;
}

// Makes the repository's own file start a tree of includes `fan_out` wide
// and `depth` deep with one file a level: each includes the next level's
// file `fan_out` times. Every file sets "marker.opened" first, so git's
// listing shows each time a file is read.
inline void lay_out_include_tree(git_fixture const& f, std::string const& git_dir, int fan_out, int depth) {
    for (int level = 0; level <= depth; ++level) {
        std::string const n = std::to_string(level);
        std::string text = "[marker]\n\topened = " + n + "\n[tree]\n\tlevel" + n + " = seen\n\tdeepest = " + n + "\n";
        if (level < depth) text += includes(git_dir + "/" + file_name(level + 1), fan_out);
        text += "[tree]\n\tback = " + n + "\n";
        if (level == 0) f.append(git_dir + "/config", text);
        else f.write(git_dir + "/" + file_name(level), text);
    }
}

}  // namespace zgit_test
