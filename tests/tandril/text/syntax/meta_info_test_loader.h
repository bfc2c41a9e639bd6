#pragma once
// A resource loader over files in memory for the meta information tests:
// files are found by wildcard in path order (the packages' order), each with
// a modification time the test sets; the fixture files of
// fixtures/meta_info/ can be mounted under "Packages/". Listeners are kept so
// that a test can announce a batch of changes, and reads are counted.

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_info.h"
#include "core/init_core.h"
#include "core/memory_arena.h"
#include "core/parsed_pattern.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/support/oracle.h"

namespace test_support {

inline std::string meta_info_fixture_dir() {
    return source_dir() + "/tests/tandril/text/syntax/fixtures/meta_info";
}

class meta_info_test_loader final : public resource_loader {
public:
    // The hashing and the property-list keys every load needs.
    meta_info_test_loader() {
        init_core();
        register_plist_keys();
    }

    struct file {
        std::string bytes;
        int64_t mtime = 1;
    };
    std::map<std::string, file> files;
    std::map<std::string, int> reads;
    // Every write fails, as on a read-only cache folder.
    bool refuse_writes = false;

    // "Alpha/Indent.tmPreferences" becomes "Packages/Alpha/Indent.tmPreferences".
    void mount_fixture(std::string const& name, int64_t mtime) {
        std::ifstream in(meta_info_fixture_dir() + "/" + name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files["Packages/" + name] = file{bytes.str(), mtime};
    }
    std::string const& cache() { return files[cache_path].bytes; }
    int tm_preferences_reads() const {
        int count = 0;
        for (auto const& [path, n] : reads) {
            if (substring(path).ends_with(".tmPreferences")) count += n;
        }
        return count;
    }
    // One batch of changes, as the package watcher delivers them.
    void announce(std::vector<std::string> const& changed) {
        for (auto const& [owner, listener] : listeners) listener->begin_changes();
        for (auto const& [owner, listener] : listeners) {
            for (std::string const& path : changed) listener->on_resource_modified(path);
        }
        for (auto const& [owner, listener] : listeners) listener->end_changes();
    }
    unsigned long listener_count() const { return listeners.size(); }

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error*) override {
        ++reads[path.str()];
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
        if (refuse_writes) return false;
        files[path.str()].bytes = data.str();
        return true;
    }
    bool make_dir(substring, bool) override { return true; }
    bool resolve_path(substring, string_buffer*) override { return false; }
    void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) override {
        parsed_pattern const parsed = parse_pattern(pattern);
        for (auto const& [path, entry] : files) {
            if (substring(path).begins_with("Cache/") || !wildcard_match(parsed, leaf_name(path))) continue;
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
    void add_listener(void* owner, resource_change_listener* listener) override {
        listeners.emplace_back(owner, std::unique_ptr<resource_change_listener>(listener));
    }
    void remove_listener(resource_change_listener* listener) override {
        for (auto it = listeners.begin(); it != listeners.end(); ++it) {
            if (it->second.get() == listener) {
                it->second.release();
                listeners.erase(it);
                return;
            }
        }
    }
    void remove_listeners(void* owner) override {
        std::erase_if(listeners, [owner](auto const& entry) { return entry.first == owner; });
    }

    static constexpr char const cache_path[] = "Cache/Default/Meta Info Summary.cache";

private:
    std::vector<std::pair<void*, std::unique_ptr<resource_change_listener>>> listeners;
};

}  // namespace test_support
