#pragma once
// A temporary folder for the repository tests, with helpers to lay out files
// and run git in it with every outside configuration pinned inside it.
//
// HOME is one folder for the whole test program, emptied by each fixture:
// the reader reads HOME once, so it cannot follow a new one per test.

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
        for (auto const& entry : std::filesystem::directory_iterator(shared_home()))
            std::filesystem::remove_all(entry.path());
        std::filesystem::create_directories(root + "/xdg/git");
        pin("HOME", shared_home());
        pin("XDG_CONFIG_HOME", root + "/xdg");
        pin("GIT_CONFIG_GLOBAL", home(".gitconfig"));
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

    // A path below the fixture folder; an absolute one is kept.
    std::string path(std::string const& relative = {}) const {
        if (relative.starts_with("/")) return relative;
        return relative.empty() ? root : root + "/" + relative;
    }

    // The shared home folder, or a path inside it.
    static std::string home(std::string const& relative = {}) {
        return relative.empty() ? shared_home() : shared_home() + "/" + relative;
    }

    // Writes the bytes, making the folders on the way; a relative path is
    // below the fixture folder.
    void write(std::string const& relative, std::string const& bytes) const {
        std::filesystem::path const full = path(relative);
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
    }
    void append(std::string const& relative, std::string const& bytes) const {
        std::ofstream(path(relative), std::ios::binary | std::ios::app) << bytes;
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
    static std::string const& shared_home() {
        static std::unique_ptr<tempfile> const folder(create_tempdir());
        static std::string const canonical = std::filesystem::canonical(folder->path()).string();
        return canonical;
    }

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
