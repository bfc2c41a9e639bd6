#pragma once
// Python's posixpath.normpath as the oracle of path normalisation, and the
// absolute paths the tests feed it.

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

// Absolute paths with "." and ".." components (some climbing above the
// root), runs of "/" and optional trailing "/".
inline std::vector<std::string> random_absolute_paths() {
    std::mt19937 random(4215);
    char const* const names[] = {"a", "bc", "d.e", ".f", "..g", "h..", "ü"};
    std::vector<std::string> paths;
    for (int n = 0; n < 3000; ++n) {
        std::string path = "/";
        int depth = 0;
        int const components = static_cast<int>(random() % 12);
        for (int i = 0; i < components; ++i) {
            if (i > 0) path += random() % 8 == 0 ? "//" : "/";
            unsigned choice = random() % 10;
            if (choice == 0) {
                path += ".";
            } else if (choice <= 2) {
                path += "..";
                if (depth > 0) --depth;
            } else {
                path += names[random() % std::size(names)];
                ++depth;
            }
        }
        if (components > 0 && random() % 3 == 0) path += "/";
        paths.push_back(path);
    }
    return paths;
}

// One normalised path a path, in order; fewer when python fails (the
// oracle runner then fails the test).
inline std::vector<std::string> python_normpath(std::vector<std::string> const& paths) {
    std::string input;
    for (std::string const& p : paths) input += p + "\n";
    std::string const output = test_support::run_python(
        "import posixpath, sys\n"
        "lines = sys.stdin.buffer.read().split(b'\\n')[:-1]\n"
        "sys.stdout.buffer.write(b''.join(posixpath.normpath(l) + b'\\n' for l in lines))\n",
        input);
    std::vector<std::string> normal;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) normal.push_back(line);
    return normal;
}
