#pragma once
// A file system of named byte strings, for fuzzing the git reader without a
// disk. Only whole-file reads and opens are served; listings come from the
// caller.

#include <map>
#include <string>

#include "zgit/files/file_system.h"

namespace fuzz_support {

class memory_file_system final : public zgit::file_system {
public:
    std::map<std::string, std::string> files;
    size_t reads = 0;  // whole-file reads asked for, found or not

    void stat_dir(substring, substring, std::vector<zgit::dir_entry>*, std::vector<substring>*, memory_arena*) override {}
    void lstat_dir(substring, substring, bool, std::vector<zgit::dir_entry>*, memory_arena*) override {}
    void list_dir(substring, substring, bool, std::vector<zgit::dir_entry>*, memory_arena*) override {}
    bool is_dir(char const*) override { return false; }
    bool lstat(char const* path, zgit::file_stat* out) override {
        auto it = files.find(path);
        if (it == files.end()) return false;
        *out = zgit::file_stat();
        out->size = static_cast<int64_t>(it->second.size());
        return true;
    }
    result<std::unique_ptr<zgit::file_contents>> read_file(substring path, bool, zgit::size_limit) override {
        ++reads;
        auto it = files.find(path.str());
        if (it == files.end())
            return result<std::unique_ptr<zgit::file_contents>>(CURRENT_SOURCE_LOCATION, "File stat failed: " + path.str());
        auto contents = zgit::allocated_file_contents::allocate(it->second.size());
        it->second.copy(contents->bytes(), it->second.size());
        return std::unique_ptr<zgit::file_contents>(std::move(contents));
    }
    result<std::unique_ptr<zgit::file_contents>> read_file_beneath(substring root, substring relative,
                                                                   zgit::size_limit limit) override {
        return read_file(root.str() + "/" + relative.str(), false, limit);
    }
    result<std::unique_ptr<zgit::open_file>> open_file(substring path, bool follow, zgit::size_limit limit,
                                                       uint64_t) override {
        auto read = read_file(path, follow, limit);
        if (!read.ok()) return result<std::unique_ptr<zgit::open_file>>(read.error());
        return std::unique_ptr<zgit::open_file>(std::move(read).value());
    }
};

// A listing entry for a name relative to the object directory.
inline zgit::dir_entry listed(std::string const& name) {
    zgit::dir_entry e;
    e.name = name.c_str();
    e.name_length = static_cast<uint16_t>(name.size());
    return e;
}

}  // namespace fuzz_support
