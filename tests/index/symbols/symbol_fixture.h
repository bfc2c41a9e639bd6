#pragma once
// What the symbol index tests share: a crawl storage in memory, project
// folders made of catalogue entries without a disk, and stored records
// written as a worker's reply would hold them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/binary_stream.h"
#include "core/init_core.h"
#include "core/string_buffer.h"
#include "index/index_records.h"
#include "tests/index/memory_crawl_storage.h"

namespace symbol_test {

// The index hashes names, which needs the core set up, as a program does first.
inline bool const core_ready = [] {
    init_core();
    return true;
}();

using memory_storage = index_test::memory_crawl_storage;

inline std::string stored_record(std::vector<index_symbol_record> const& records, uint32_t syntax_hash = 0) {
    binary_output_stream out;
    write_file_identity(out, 1, 1);
    out << static_cast<unsigned long>(0) << syntax_hash;
    write_symbol_records(out, records);
    return std::string(out.begin, out.end);
}

// One project folder: a root and its subfolders by relative path, each
// file an entry of the folder that holds it.
class project_folder {
public:
    explicit project_folder(std::string root_path) : root_text(std::move(root_path)) {
        root.path = substring(root_text);
    }
    project_folder(project_folder const&) = delete;
    ~project_folder() {
        for (catalogue_file* file : files) delete file;
        for (auto& [path, dir] : dirs) delete dir;
    }

    // `relative` is "name" or "sub/dir/name".
    catalogue_file const* add(std::string const& relative) {
        auto const slash = relative.rfind('/');
        catalogue_dir* dir = &root;
        if (slash != std::string::npos) {
            std::string const folder = relative.substr(0, slash);
            auto& made = dirs[folder];
            if (!made) {
                made = new catalogue_dir;
                made->parent = &root;
                texts.push_back(std::make_unique<std::string>(root_text + "/" + folder));
                made->path = substring(*texts.back());
            }
            dir = made;
        }
        texts.push_back(std::make_unique<std::string>(relative.substr(slash == std::string::npos ? 0 : slash + 1)));
        auto* file = new catalogue_file{substring(*texts.back()), dir, 0, 0, 0};
        files.push_back(file);
        return file;
    }

    static std::string path_of(catalogue_file const* file) {
        string_buffer path;
        file->path(&path);
        return path.str();
    }

private:
    std::string root_text;
    catalogue_dir root;
    std::map<std::string, catalogue_dir*> dirs;  // by path below the root
    std::vector<std::unique_ptr<std::string>> texts;
    std::vector<catalogue_file*> files;
};

}  // namespace symbol_test
