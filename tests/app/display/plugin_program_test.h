#pragma once
// The editor program with the test package "E2E" installed from the given
// modules of Packages/E2E, the user's key map, and the 3.3 runner off so
// the package runs in 3.14.

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "tests/support/editor_program_test.h"

namespace test_support {

class plugin_program_test : public editor_program_test {
protected:
    std::string packages_folder() const {
        for (std::string const& change : rig.environment())
            if (change.rfind("HOME=", 0) == 0) return change.substr(5) + "/.config/corvane-text/Packages";
        return "";
    }
    void install_packages(std::initializer_list<char const*> modules, std::string const& keymap) {
        std::filesystem::path const packages = packages_folder();
        ASSERT_FALSE(packages.empty());
        std::filesystem::create_directories(packages / "E2E");
        std::filesystem::create_directories(packages / "User");
        for (char const* module : modules)
            std::filesystem::copy_file(std::filesystem::path(E2E_PACKAGE_DIR) / module, packages / "E2E" / module,
                                       std::filesystem::copy_options::overwrite_existing);
        std::ofstream(packages / "User/Preferences.corvane-settings") << "{\"disable_plugin_runner_3.3\": true}\n";
        std::ofstream(packages / "User/Default.corvane-keymap") << keymap;
    }
};

}  // namespace test_support
