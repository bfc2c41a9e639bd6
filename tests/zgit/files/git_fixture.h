#pragma once
// A temporary folder for the repository tests, with helpers to lay out files
// and run git in it with every outside configuration pinned inside it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/tempfile.h"
#include "tests/support/oracle.h"

namespace zgit_test {

class git_fixture {
public:
    git_fixture() : dir(create_tempdir()) {
        init_core();  // the configuration's map hashes its keys
        EXPECT_TRUE(dir) << "cannot make a temporary folder";
        // Link-free, so git's resolved paths equal ours.
        root = std::filesystem::canonical(dir->path()).string();
        std::filesystem::create_directories(root + "/home");
        std::filesystem::create_directories(root + "/xdg/git");
        pin("HOME", root + "/home");
        pin("XDG_CONFIG_HOME", root + "/xdg");
        pin("GIT_CONFIG_GLOBAL", root + "/home/.gitconfig");
        pin("GIT_CONFIG_SYSTEM", root + "/system-gitconfig");
        unsetenv("GIT_CONFIG_NOSYSTEM");
        unsetenv("GIT_DIR");
        unsetenv("GIT_WORK_TREE");
        unsetenv("GIT_CEILING_DIRECTORIES");
    }
    ~git_fixture() {
        for (auto const& [name, value] : saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

    std::string path(std::string const& relative = {}) const {
        return relative.empty() ? root : root + "/" + relative;
    }

    // Writes the bytes, making the folders on the way.
    void write(std::string const& relative, std::string const& bytes) const {
        std::filesystem::path const full = path(relative);
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
    }
    void mkdir(std::string const& relative) const { std::filesystem::create_directories(path(relative)); }
    void symlink(std::string const& target, std::string const& relative) const {
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        EXPECT_EQ(::symlink(target.c_str(), path(relative).c_str()), 0) << relative;
    }

    // git -C <folder> args..., failing the test when git fails and asked to.
    test_support::command_output git(std::string const& folder, std::vector<std::string> const& args,
                                     std::string const& input = {}) const {
        std::vector<std::string> argv = {"git", "-C", path(folder)};
        argv.insert(argv.end(), args.begin(), args.end());
        return test_support::run_command(argv, input);
    }
    std::string git_ok(std::string const& folder, std::vector<std::string> const& args,
                       std::string const& input = {}) const {
        auto out = git(folder, args, input);
        EXPECT_EQ(out.exit_status, 0) << "git " << (args.empty() ? "" : args[0]) << " in " << folder;
        return out.out;
    }

private:
    void pin(std::string const& name, std::string const& value) {
        char const* old = std::getenv(name.c_str());
        saved[name] = old ? std::make_unique<std::string>(old) : nullptr;
        setenv(name.c_str(), value.c_str(), 1);
    }

    std::unique_ptr<tempfile> dir;
    std::string root;
    std::map<std::string, std::unique_ptr<std::string>> saved;
};

// Splits at NUL bytes; a trailing NUL ends the last field.
inline std::vector<std::string> nul_fields(std::string const& text) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < text.size()) {
        size_t const end = text.find('\0', at);
        fields.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return fields;
}

}  // namespace zgit_test
