#pragma once
// A resource loader over files in memory for the colour-scheme tests:
// variants are found by file name in the packages' order with the user's
// copy last, listeners are kept so a test can announce a change, and every
// read is recorded.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "tandril/text/lexer/plist_key_table.h"

namespace test_support {

// The hashing and the property-list keys every scheme load needs.
inline void prepare_scheme_loading() {
    static bool const ready = [] {
        init_core();
        register_plist_keys();
        return true;
    }();
    (void)ready;
}

class scheme_test_loader final : public resource_loader {
public:
    scheme_test_loader() { prepare_scheme_loading(); }

    // Path to bytes; the map's order is the packages' load order, except
    // that "Packages/User/" always comes last.
    std::map<std::string, std::string> files;
    std::vector<std::string> reads;

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error*) override {
        reads.push_back(path.str());
        auto found = files.find(path.str());
        if (found == files.end() || found->second.size() > max_size) return false;
        *out = substring(found->second);
        return true;
    }
    void read_resource_async(substring, read_file_callback*, unsigned long) override {}
    bool stat_resource(substring path, file_info* out, string_buffer*) override {
        auto found = files.find(path.str());
        if (found == files.end()) return false;
        out->size = static_cast<int64_t>(found->second.size());
        out->write_time = static_cast<int64_t>(std::hash<std::string>()(found->second) >> 1);
        return true;
    }
    bool stat_resource_dir(substring, file_info*, string_buffer*) override { return false; }
    bool resource_exists(substring path, resource_volume const*) override { return files.count(path.str()) != 0; }
    bool write_resource(substring path, substring data, unsigned int) override {
        files[path.str()] = data.str();
        return true;
    }
    bool make_dir(substring, bool) override { return true; }
    bool resolve_path(substring, string_buffer*) override { return false; }
    void find_resources(substring, std::vector<file_info>*, memory_arena*) override {}
    void find_resource_variants(substring name, bool, std::vector<file_info>* results, memory_arena* arena) override {
        std::vector<std::string> user;
        for (auto const& [path, bytes] : files) {
            if (leaf_name(path) != name || substring(path).begins_with("Cache/")) continue;
            (substring(path).begins_with("Packages/User/") ? user : ordered).push_back(path);
        }
        for (auto const& path : user) ordered.push_back(path);
        for (auto const& path : ordered) {
            file_info info;
            string_buffer copy;
            copy = substring(path);
            info.path = copy.copy_to(arena);
            results->push_back(info);
        }
        ordered.clear();
    }
    void add_listener(void* owner, resource_change_listener* listener) override {
        listeners.push_back({owner, std::unique_ptr<resource_change_listener>(listener)});
    }
    void remove_listener(resource_change_listener* listener) override {
        std::erase_if(listeners, [&](auto& l) {
            if (l.second.get() != listener) return false;
            l.second.release();
            return true;
        });
    }
    void remove_listeners(void* owner) override {
        std::erase_if(listeners, [&](auto& l) { return l.first == owner; });
    }

    // Tells every listener that the file changed.
    void announce_change(std::string const& path) {
        for (auto& l : listeners) l.second->on_resource_modified(path);
    }
    unsigned long listener_count() const { return listeners.size(); }

private:
    std::vector<std::pair<void*, std::unique_ptr<resource_change_listener>>> listeners;
    std::vector<std::string> ordered;
};

}  // namespace test_support
