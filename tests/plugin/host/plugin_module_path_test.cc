/*
 * Checks the path rules for plug-in modules with tables of examples. A path is first judged on
 * whether it matters to plug-ins at all, then split into module path, package and dotted name, and
 * the name is judged on whether it may be loaded. Each check prints its path or name, so a failure
 * shows the row it came from.
 */
#include "plugin/host/plugin_module_path.h"

#include <gtest/gtest.h>

namespace {

// A .python-version file counts as well, though it is no module, but only directly inside its
// package.
TEST(plugin_module_path, only_files_directly_inside_a_package_are_modules) {
    struct row {
        char const* path;
        bool is_module;
    } const rows[] = {
        {"Packages/Foo/bar.py", true},
        {"Packages/Foo/sub/bar.py", false},
        {"Cache/Foo/bar.py", false},
        {"Packages/Foo/syntax_test_bar.py", false},
        {"Packages/Foo/.python-version", true},
        {"Packages/Foo/a/b/.python-version", false},
    };
    for (row const& r : rows) EXPECT_EQ(is_plugin_path(substring(r.path)), r.is_module) << r.path;
}

// The folder "Packages/" and the ending ".py" are dropped, and the slash becomes a dot in the
// name. A file outside any package has an empty package and no dot.
TEST(plugin_module_path, a_module_is_named_after_its_package_and_file) {
    struct row {
        char const* path;
        char const* module_path;
        char const* package;
        char const* name;
    } const rows[] = {
        {"Packages/Default/exec.py", "Default/exec", "Default", "Default.exec"},
        {"Packages/E2E/e2e.py", "E2E/e2e", "E2E", "E2E.e2e"},
        {"Packages/top.py", "top", "", "top"},
    };
    for (row const& r : rows) {
        plugin_module const module = plugin_module_from_path(substring(r.path));
        EXPECT_EQ(module.path, r.module_path) << r.path;
        EXPECT_EQ(module.package, r.package) << r.path;
        EXPECT_EQ(module.name, r.name) << r.path;
    }
}

TEST(plugin_module_path, hostile_names_are_never_loadable) {
    struct row {
        // A std::string, unlike the char pointers above, can hold a NUL. The explicit length 8 in
        // that row keeps the bytes after it, which would otherwise be cut to "nul".
        std::string name;
        bool loadable;
    } const rows[] = {
        {"Default.exec", true},
        {"_private.mod2", true},
        {"..x", false},
        {".x", false},
        {"x.", false},
        {"a..b", false},
        {"", false},
        {"2fast.mod", false},
        {"with space.mod", false},
        {std::string("nul\0.mod", 8), false},
        {"caf\xc3\xa9.mod", false},
    };
    for (row const& r : rows) EXPECT_EQ(is_loadable_module_name(substring(r.name)), r.loadable) << r.name;
}

}  // namespace
