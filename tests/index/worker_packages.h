#pragma once
// Packages for the indexing tests, on disk (a worker mounts them as its
// built-in packages) and in memory (for the same text services in this
// process): the team-written Tern package with "tern" as its extension, and
// JSON and YAML syntaxes under the paths the index leaves unindexed, each
// with a rule that would make words were they lexed.

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tests/support/temporary_folder.h"
#include "tests/tandril/text/syntax/catalogue_test_loader.h"
#include "tests/tandril/text/token/buffer/tern_buffer.h"

namespace index_test {

inline void write_bytes(std::string const& path, std::string const& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string unindexed_syntax(char const* name, char const* extension) {
    return std::string("%YAML 1.2\n---\nname: ") + name + "\nscope: source." + extension +
           "\nfile_extensions:\n  - " + extension + "\ncontexts:\n  main:\n    - match: '\\w+'\n"
           "      scope: entity.name.function.fixture\n";
}

// Resource path to bytes.
inline std::map<std::string, std::string> worker_package_files() {
    std::map<std::string, std::string> files = tern_test::tern_package_files(true);
    files["Packages/JavaScript/JSON.corvane-syntax"] = unindexed_syntax("JSON", "json");
    files["Packages/YAML/YAML.corvane-syntax"] = unindexed_syntax("YAML", "yaml");
    return files;
}

// The text services of an indexing worker over the packages, in memory.
struct in_process_services {
    in_process_services() {
        for (auto const& [path, bytes] : worker_package_files()) resources.files[path] = {bytes, 1};
        meta_info = std::make_unique<MetaInfoStore>(&resources);
        catalogue = std::make_unique<SyntaxCatalogue>(&resources, nullptr, nullptr);
        syntaxes = std::make_unique<SyntaxLoader>(&resources, catalogue.get());
    }

    // The loader goes last: the others unregister from it.
    catalogue_test::loader resources;
    std::unique_ptr<MetaInfoStore> meta_info;
    std::unique_ptr<SyntaxCatalogue> catalogue;
    std::unique_ptr<SyntaxLoader> syntaxes;
};

// A buffer of this process holding the text in the Tern syntax.
inline SP<TextBuffer> tern_text_buffer(in_process_services& services, std::string const& text) {
    SP<TextBuffer> buffer(new TextBuffer(SP<settings>(new settings), services.syntaxes.get(), nullptr,
                                         services.meta_info.get(), nullptr));
    buffer->set_syntax(services.syntaxes->get_syntax("Packages/Tern/Tern.corvane-syntax"));
    buffer->insert(0, convert_utf8_to_utf32(substring(text)), true, false);
    return buffer;
}

// The same packages on disk: the folder holds the package folders, as the
// built-in packages folder does.
inline void write_worker_packages(std::string const& folder) {
    for (auto const& [path, bytes] : worker_package_files())
        write_bytes(folder + "/" + path.substr(std::string("Packages/").size()), bytes);
}

}  // namespace index_test
