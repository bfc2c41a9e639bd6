#include "core/path_functions.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/string_buffer.h"
#include "tests/support/oracle.h"

namespace {

std::string compressed(std::string const& path) {
    string_buffer out;
    return compress_path(path, &out).str();
}

struct compress_case {
    char const* path;
    char const* expected;
};

TEST(compress_path, resolves_dot_and_dot_dot_components) {
    compress_case const cases[] = {
        {"", ""},
        {"/", "/"},
        {"//", "/"},
        {"a", "a"},
        {"/a/./b/../c/", "/a/c/"},
        {"/a/b/..", "/a"},
        {"/a/b/../", "/a/"},
        {"/a/..", "/"},
        {"/a/../", "/"},
        {"/.", "/"},
        {"/./", "/"},
        {"./a", "a"},
        {"a/.", "a"},
        {"a/..", ""},
        {"a/../", ""},
        {"a//b", "a/b"},
        {"a///b/", "a/b/"},
        {"//a", "/a"},
        {"/a/b/c/../../d", "/a/d"},
        {"...", "..."},
        {"/a/.b/..c/", "/a/.b/..c/"},
        // A ".." with nothing left to cancel goes; an absolute path stops at
        // the root.
        {"a/../../b", "b"},
        {"../a", "a"},
        {"..", ""},
        {"/..", "/"},
        {"/../a", "/a"},
        {"/a/../../b/", "/b/"},
    };
    for (compress_case const& c : cases) EXPECT_EQ(compressed(c.path), c.expected) << "path: " << c.path;
}

TEST(compress_path, replaces_what_the_buffer_held) {
    string_buffer out;
    out.append(substring("left over from before, and longer than the result"));
    substring result = compress_path("/x/../y", &out);
    EXPECT_EQ(result.str(), "/y");
    EXPECT_EQ(result.begin, out.data);
    EXPECT_EQ(out.length, 2u);
}

TEST(compress_path, handles_paths_longer_than_the_inline_storage) {
    std::string path, expected;
    for (int i = 0; i < 200; ++i) {
        path += "/dir" + std::to_string(i) + "/./skipped/..";
        expected += "/dir" + std::to_string(i);
    }
    ASSERT_GT(path.size(), string_buffer::inline_capacity);
    EXPECT_EQ(compressed(path), expected);
}

struct full_path_case {
    char const* dir;
    char const* path;
    char const* expected;
};

TEST(make_full_path, joins_relative_paths_and_compresses) {
    full_path_case const cases[] = {
        {"/x", "y/../z", "/x/z"},
        {"/x", "/abs", "/abs"},
        {"/x", "/abs/./b/..", "/abs"},
        {"/x/", "y", "/x/y"},
        {"/", "y", "/y"},
        {"", "y", "y"},
        {"", "/y", "/y"},
        {"/x", "", "/x/"},
        {"/x/y", "../..", "/"},
        {"/x/y", "./z/", "/x/y/z/"},
        {"/x", "../../z", "/z"},  // stops at the root
    };
    for (full_path_case const& c : cases) {
        EXPECT_EQ(make_full_path(c.dir, c.path), c.expected) << "dir: " << c.dir << " path: " << c.path;
    }
}

// Absolute paths with "." and ".." components (some climbing above the
// root), runs of "/" and optional trailing "/".
std::vector<std::string> random_absolute_paths() {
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

// The paths never start with "//", which normpath keeps and we fold.
TEST(compress_path, agrees_with_python_normpath_on_absolute_paths) {
    std::vector<std::string> const paths = random_absolute_paths();
    std::string input;
    for (std::string const& p : paths) input += p + "\n";
    std::string const output = test_support::run_python(
        "import posixpath, sys\n"
        "lines = sys.stdin.buffer.read().split(b'\\n')[:-1]\n"
        "sys.stdout.buffer.write(b''.join(posixpath.normpath(l) + b'\\n' for l in lines))\n",
        input);
    std::istringstream lines(output);
    for (std::string const& path : paths) {
        std::string normalised;
        ASSERT_TRUE(std::getline(lines, normalised)) << "python stopped before " << path;
        // normpath drops a trailing "/"; compress_path keeps it.
        if (path.back() == '/' && normalised != "/") normalised += "/";
        EXPECT_EQ(compressed(path), normalised) << "path: " << path;
    }
}

}  // namespace
