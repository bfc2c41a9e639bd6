#pragma once
// A buffer holding the sample of the team-written Tern package in
// tests/tandril/text/syntax/fixtures/symbols/, lexed by the package's syntax,
// with the meta information store and the syntax catalogue over the same
// files.

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/symbol_settings.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/tandril/text/syntax/catalogue_test_loader.h"

namespace tern_test {

inline std::string read_file(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The Tern package's files by resource path ("Packages/Tern/..."); with
// `tern_extension` its syntax also claims ".tern" files.
inline std::map<std::string, std::string> tern_package_files(bool tern_extension) {
    std::map<std::string, std::string> files;
    std::string const package = test_support::source_dir() + "/tests/tandril/text/syntax/fixtures/symbols/Tern";
    for (auto const& entry : std::filesystem::directory_iterator(package)) {
        std::string bytes = read_file(entry.path());
        if (tern_extension && entry.path().filename() == "Tern.corvane-syntax") {
            std::string const scope = "scope: source.tern\n";
            bytes.replace(bytes.find(scope), scope.size(), scope + "file_extensions:\n  - tern\n");
        }
        files["Packages/Tern/" + entry.path().filename().string()] = bytes;
    }
    return files;
}

struct tern_buffer {
    static constexpr char const syntax_path[] = "Packages/Tern/Tern.corvane-syntax";

    tern_buffer() {
        for (auto const& [path, bytes] : tern_package_files(false)) resources.files[path] = {bytes, 1};
        sample = resources.files["Packages/Tern/sample.tern"].bytes;
        store = std::make_unique<MetaInfoStore>(&resources);
        catalogue = std::make_unique<SyntaxCatalogue>(&resources, nullptr, nullptr);
        syntaxes = std::make_unique<SyntaxLoader>(&resources, catalogue.get());
        buffer = SP<TextBuffer>(
            new TextBuffer(SP<settings>(new settings), syntaxes.get(), nullptr, store.get(), nullptr));
        buffer->set_syntax(syntaxes->get_syntax(syntax_path));
        buffer->insert(0, convert_utf8_to_utf32(substring(sample)), true, false);
    }

    SymbolSettings symbol_settings() { return SymbolSettings(*store, *catalogue); }

    // Where `part` stands in the sample's line that begins with `line`.
    SelectionRegion region_of(std::string const& line, std::string const& part) const {
        std::string::size_type start = 0;
        if (sample.compare(0, line.size(), line) != 0) {
            std::string::size_type const at = sample.find("\n" + line);
            EXPECT_NE(at, std::string::npos) << line;
            start = at + 1;
        }
        std::string::size_type const offset = sample.find(part, start);
        EXPECT_NE(offset, std::string::npos) << part;
        // The sample is ASCII: bytes are characters.
        return SelectionRegion(static_cast<int64_t>(offset), static_cast<int64_t>(offset + part.size()));
    }

    // The loader goes first and so last: the others unregister from it.
    catalogue_test::loader resources;
    std::string sample;
    std::unique_ptr<MetaInfoStore> store;
    std::unique_ptr<SyntaxCatalogue> catalogue;
    std::unique_ptr<SyntaxLoader> syntaxes;
    SP<TextBuffer> buffer;
};

}  // namespace tern_test
