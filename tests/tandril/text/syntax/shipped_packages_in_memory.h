#pragma once
// Every file of the shipped packages in memory, as the program mounts them,
// with the catalogue and the loader over them: the syntaxes benchmarks lex
// with, read once for the program.

#include <memory>
#include <string>

#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tests/support/files_below.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/catalogue_test_loader.h"

namespace catalogue_test {

struct shipped_packages {
    shipped_packages() {
        test_support::for_each_file_below(test_support::source_dir() + "/packages",
                                          [this](std::string const& path, std::string bytes) {
                                              resources.files["Packages/" + path] = {std::move(bytes), 1};
                                          });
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
