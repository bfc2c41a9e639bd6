#pragma once
// A resource loader over files held in memory, for tests and fuzz targets
// that read syntax files without a disk: each file has its bytes and a
// modification time the test sets. Searches match the file name against
// the wildcard pattern (a plain name matches only itself).

#include <map>
#include <string>

#include "core/file_info.h"
#include "core/memory_arena.h"
#include "core/parsed_pattern.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"

namespace test_support {

class memory_resource_loader final : public resource_loader {
public:
    struct file {
        std::string bytes;
        int64_t mtime = 1;
    };
    std::map<std::string, file> files;

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error*) override {
        auto found = files.find(path.str());
        if (found == files.end() || found->second.bytes.size() > max_size) return false;
        *out = substring(found->second.bytes);
        return true;
    }
    void read_resource_async(substring, read_file_callback*, unsigned long) override {}
    bool stat_resource(substring path, file_info* out, string_buffer*) override {
        auto found = files.find(path.str());
        if (found == files.end()) return false;
        out->size = static_cast<int64_t>(found->second.bytes.size());
        out->write_time = found->second.mtime;
        return true;
    }
    bool stat_resource_dir(substring, file_info*, string_buffer*) override { return false; }
    bool resource_exists(substring path, resource_volume const*) override { return files.count(path.str()) != 0; }
    bool write_resource(substring path, substring data, unsigned int) override {
        files[path.str()].bytes = data.str();
        return true;
    }
    bool make_dir(substring, bool) override { return true; }
    bool resolve_path(substring, string_buffer*) override { return false; }
    void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) override {
        for (auto const& [path, entry] : files) {
            if (!wildcard_match(parse_pattern(pattern), leaf_name(path))) continue;
            file_info info;
            string_buffer copy;
            copy = substring(path);
            info.path = copy.copy_to(arena);
            info.size = static_cast<int64_t>(entry.bytes.size());
            info.write_time = entry.mtime;
            results->push_back(info);
        }
    }
    void find_resource_variants(substring, bool, std::vector<file_info>*, memory_arena*) override {}
    void add_listener(void*, resource_change_listener* listener) override { delete listener; }
    void remove_listener(resource_change_listener*) override {}
    void remove_listeners(void*) override {}
};

}  // namespace test_support
