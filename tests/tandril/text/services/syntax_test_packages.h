#pragma once
// The team-written packages the syntax test runner's tests run against, in
// memory: Tern (scopes and symbols), Demo (indentation rules) and Sigil (a
// comment marker outside ASCII), with the syntax test files of fixtures/ as
// "Packages/Tests/<name>", and the stores a run needs; or, made from a
// folder, every package of that folder as the program mounts them.

#include <filesystem>
#include <memory>
#include <string>

#include "tandril/text/services/run_syntax_test.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/symbol_settings.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tests/support/files_below.h"
#include "tests/tandril/text/syntax/catalogue_test_loader.h"
#include "tests/tandril/text/token/buffer/tern_buffer.h"

namespace syntax_test_testing {

inline std::string source_path(std::string const& below) { return test_support::source_dir() + "/" + below; }

struct packages {
    packages() {
        add_folder("tests/tandril/text/syntax/fixtures/symbols/Tern", "Packages/Tern/");
        add_folder("tests/tandril/text/syntax/fixtures/indentation_folding", "Packages/Demo/");
        add_folder("tests/tandril/text/services/fixtures/Sigil", "Packages/Sigil/");
        add_folder("tests/tandril/text/services/fixtures", "Packages/Tests/");
        start();
    }

    // Every file below `root` as "Packages/<path below it>".
    explicit packages(std::filesystem::path const& root) {
        test_support::for_each_file_below(root, [this](std::string const& path, std::string bytes) {
            resources.files["Packages/" + path] = {std::move(bytes), 1};
        });
        start();
    }

    void start() {
        store = std::make_unique<MetaInfoStore>(&resources);
        catalogue = std::make_unique<SyntaxCatalogue>(&resources, nullptr, nullptr);
        syntaxes = std::make_unique<SyntaxLoader>(&resources, catalogue.get());
    }

    void add_folder(std::string const& folder, std::string const& prefix) {
        for (auto const& entry : std::filesystem::directory_iterator(source_path(folder)))
            if (entry.is_regular_file())
                resources.files[prefix + entry.path().filename().string()] = {tern_test::read_file(entry.path()), 1};
    }

    std::string const& file(std::string const& path) { return resources.files[path].bytes; }

    syntax_test_result run(std::string const& path, std::string const& bytes) {
        SymbolSettings settings(*store, *catalogue);
        return run_syntax_test(path, bytes, *store, *syntaxes, nullptr, settings);
    }

    // The loader goes first and so last: the others unregister from it.
    catalogue_test::loader resources;
    std::unique_ptr<MetaInfoStore> store;
    std::unique_ptr<SyntaxCatalogue> catalogue;
    std::unique_ptr<SyntaxLoader> syntaxes;
};

}  // namespace syntax_test_testing
