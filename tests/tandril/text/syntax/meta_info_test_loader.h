#pragma once
// The memory resource loader for the meta information tests: the fixture
// files of fixtures/meta_info/ can be mounted under "Packages/", searches
// pass over the cache, listeners are kept so that a test can announce a
// batch of changes, reads are counted and writes can be refused.

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_info.h"
#include "core/init_core.h"
#include "core/memory_arena.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tests/support/kept_listeners.h"
#include "tests/support/memory_resource_loader.h"
#include "tests/support/oracle.h"

namespace test_support {

inline std::string meta_info_fixture_dir() {
    return source_dir() + "/tests/tandril/text/syntax/fixtures/meta_info";
}

class meta_info_test_loader final : public memory_resource_loader {
public:
    // The hashing and the property-list keys every load needs.
    meta_info_test_loader() {
        searches_skip_cache = true;
        init_core();
        register_plist_keys();
    }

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
    void announce(std::vector<std::string> const& changed) { listeners.deliver_modified(changed); }
    unsigned long listener_count() const { return listeners.size(); }

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error* error) override {
        ++reads[path.str()];
        return memory_resource_loader::read_resource(path, out, max_size, error);
    }
    bool write_resource(substring path, substring data, unsigned int flags) override {
        return !refuse_writes && memory_resource_loader::write_resource(path, data, flags);
    }
    void add_listener(void* owner, resource_change_listener* listener) override { listeners.add(owner, listener); }
    void remove_listener(resource_change_listener* listener) override { listeners.remove(listener); }
    void remove_listeners(void* owner) override { listeners.remove_owner(owner); }

    static constexpr char const cache_path[] = "Cache/Default/Meta Info Summary.cache";

private:
    kept_listeners listeners;
};

}  // namespace test_support
