#pragma once
// The team-written meta information files and demo syntax under
// fixtures/indentation_folding/, held in memory as package resources, and a
// store read from them.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"

namespace preferences_testing {

inline std::string fixture_dir() {
    return test_support::source_dir() + "/tests/tandril/text/syntax/fixtures/indentation_folding";
}

inline std::string read_fixture(std::string const& name) {
    std::ifstream in(fixture_dir() + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline char const demo_syntax_path[] = "Packages/Demo/Demo.corvane-syntax";

struct preferences_files {
    // Every fixture file as "Packages/Demo/<name>".
    preferences_files() {
        register_plist_keys();
        for (auto const& entry : std::filesystem::directory_iterator(fixture_dir()))
            set("Packages/Demo/" + entry.path().filename().string(), read_fixture(entry.path().filename().string()));
    }
    void set(std::string const& path, std::string bytes) {
        auto& file = loader.files[path];
        file.bytes = std::move(bytes);
        ++file.mtime;
    }
    void erase(std::string const& path) { loader.files.erase(path); }
    // A store read from the files as they are now.
    std::unique_ptr<MetaInfoStore> make_store() { return std::make_unique<MetaInfoStore>(&loader); }

    test_support::memory_resource_loader loader;
};

}  // namespace preferences_testing
