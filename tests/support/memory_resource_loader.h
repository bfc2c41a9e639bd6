#pragma once
// A resource loader over files held in memory, for tests and fuzz targets
// that read syntax files without a disk: each file has its bytes and a
// modification time the test sets. Searches match the file name against
// the wildcard pattern (a plain name matches only itself), in path order.

#include <map>
#include <string>
#include <vector>

#include "core/file_info.h"
#include "core/memory_arena.h"
#include "core/parsed_pattern.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "tests/support/empty_resource_loader.h"

namespace test_support {

class memory_resource_loader : public empty_resource_loader {
public:
    struct file {
        std::string bytes;
        int64_t mtime = 1;
    };
    std::map<std::string, file> files;
    // Whether searches pass over the files under "Cache/", as the searches
    // of the packages do.
    bool searches_skip_cache = false;

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error* error) override {
        auto found = files.find(path.str());
        if (found == files.end() || found->second.bytes.size() > max_size) {
            if (error) *error = read_file_error::not_found;
            return false;
        }
        *out = substring(found->second.bytes);
        return true;
    }
    bool stat_resource(substring path, file_info* out, string_buffer*) override {
        auto found = files.find(path.str());
        if (found == files.end()) return false;
        out->size = static_cast<int64_t>(found->second.bytes.size());
        out->write_time = found->second.mtime;
        return true;
    }
    bool resource_exists(substring path, resource_volume const*) override { return files.count(path.str()) != 0; }
    bool write_resource(substring path, substring data, unsigned int) override {
        files[path.str()].bytes = data.str();
        return true;
    }
    bool make_dir(substring, bool) override { return true; }
    void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) override {
        parsed_pattern const parsed = parse_pattern(pattern);
        for (auto const& [path, entry] : files) {
            if (searches_skip_cache && substring(path).begins_with("Cache/")) continue;
            if (wildcard_match(parsed, leaf_name(path))) results->push_back(info_of(path, entry, arena));
        }
    }

protected:
    static file_info info_of(std::string const& path, file const& entry, memory_arena* arena) {
        file_info info;
        info.path = dupstr(substring(path), arena);
        info.size = static_cast<int64_t>(entry.bytes.size());
        info.write_time = entry.mtime;
        return info;
    }
};

}  // namespace test_support
