#pragma once
// What the word index tests share: catalogued folder trees made by hand,
// word tables built from token texts in one scope, and a storage that
// holds them as the workers store them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/binary_stream.h"
#include "core/init_core.h"
#include "core/utf_conversions.h"
#include "index/build_word_table.h"
#include "index/index_records.h"
#include "index/word_table_io.h"
#include "tandril/text/lexer/scope_name.h"
#include "tests/index/memory_crawl_storage.h"

namespace word_test {

// The index hashes names, which needs the core set up, as a program does first.
inline bool const core_ready = [] {
    init_core();
    return true;
}();

using memory_storage = index_test::memory_crawl_storage;

// A folder tree whose directories and files are catalogue entries.
class folder_tree {
public:
    explicit folder_tree(std::string root_path) { dir_at(root_path); }
    folder_tree(folder_tree const&) = delete;
    ~folder_tree() {
        for (catalogue_file* file : files) delete file;
        for (auto& [path, dir] : dirs) {
            dir->subdirs.clear();  // owned here, not by the parent
            delete dir;
        }
    }

    catalogue_dir const* root() const { return dirs.begin()->second; }

    // A full path below the root.
    catalogue_file const* add(std::string const& path) {
        auto const slash = path.rfind('/');
        catalogue_dir* dir = dir_at(path.substr(0, slash));
        texts.push_back(std::make_unique<std::string>(path.substr(slash + 1)));
        auto* file = new catalogue_file{substring(*texts.back()), dir, 0, 0, 0};
        dir->files.push_back(file);
        files.push_back(file);
        return file;
    }

private:
    catalogue_dir* dir_at(std::string const& path) {
        auto& dir = dirs[path];
        if (dir) return dir;
        dir = new catalogue_dir;
        texts.push_back(std::make_unique<std::string>(path));
        dir->path = substring(*texts.back());
        if (dirs.size() > 1) {
            catalogue_dir* parent = dir_at(path.substr(0, path.rfind('/')));
            dir->parent = parent;
            parent->subdirs.push_back(dir);
        }
        return dir;
    }

    std::map<std::string, catalogue_dir*> dirs;  // the root first: the shortest path
    std::vector<std::unique_ptr<std::string>> texts;
    std::vector<catalogue_file*> files;
};

// Tokens in one scope; texts starting with a space are gaps.
struct token_text {
    explicit token_text(std::vector<std::string> const& tokens, char const* scope = "source.c") {
        for (std::string const& token : tokens) texts.push_back(convert_utf8_to_utf32(substring(token)));
        ScopeName const* name = scopes.intern(scope);
        for (std::u32string const& text : texts) runs.push_back({text.data(), text.data() + text.size(), name});
    }
    std::unique_ptr<word_table> table() const {
        auto made = std::make_unique<word_table>();
        build_word_table(runs, made.get());
        return made;
    }
    std::string stored() const {
        binary_output_stream out;
        write_word_table(out, *table());
        return std::string(out.begin, out.end);
    }

    ScopeNameTable scopes;
    std::vector<std::u32string> texts;
    std::vector<ScopedWord> runs;
};

}  // namespace word_test
