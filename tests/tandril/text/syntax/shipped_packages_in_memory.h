#pragma once
// Every file of the shipped packages in memory, as the program mounts them,
// with the catalogue and the loader over them: the syntaxes benchmarks lex
// with, read once for the program.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/catalogue_test_loader.h"

namespace catalogue_test {

struct shipped_packages {
    shipped_packages() {
        namespace fs = std::filesystem;
        fs::path const root = fs::path(test_support::source_dir()) / "packages";
        for (auto const& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            resources.files["Packages/" + fs::relative(entry.path(), root).generic_string()] = {bytes.str(), 1};
        }
        catalogue = std::make_unique<SyntaxCatalogue>(&resources, nullptr, nullptr);
        syntaxes = std::make_unique<SyntaxLoader>(&resources, catalogue.get());
    }
    // The loader goes first and so last: the others unregister from it.
    loader resources;
    std::unique_ptr<SyntaxCatalogue> catalogue;
    std::unique_ptr<SyntaxLoader> syntaxes;
};

inline shipped_packages& shipped() {
    static shipped_packages loaded;
    return loaded;
}

}  // namespace catalogue_test
