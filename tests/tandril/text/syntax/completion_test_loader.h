#pragma once
// A resource loader over completion files in memory whose asynchronous
// reads behave like the real ones: the bytes are taken when the read is
// asked for, and the results arrive later through the main work queue.
// Listeners are kept so that a test can announce a batch of changes.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "core/wildcard_match.h"

namespace completion_test {

class loader final : public resource_loader {
public:
    loader() { init_core(); }
    ~loader() override {
        for (auto& entry : listeners) delete entry.second;
    }

    // Writes the file and announces it in a batch of its own, as a save does.
    void save(std::string const& path, std::string const& bytes) {
        files[path] = bytes;
        auto current = listeners;
        for (auto& entry : current) entry.second->begin_changes();
        for (auto& entry : current) entry.second->on_resource_modified(path);
        for (auto& entry : current) entry.second->end_changes();
    }

    bool read_resource(substring path, string_buffer* out, unsigned long max_size, read_file_error* error) override {
        auto found = files.find(path.str());
        if (found == files.end() || found->second.size() > max_size) {
            if (error) *error = read_file_error::not_found;
            return false;
        }
        *out = substring(found->second);
        return true;
    }
    void read_resource_async(substring path, read_file_callback* callback, unsigned long max_size) override {
        std::optional<std::string> bytes;
        if (auto found = files.find(path.str()); found != files.end() && found->second.size() <= max_size) {
            bytes = found->second;
        }
        px_run_on_main_thread(
            [path = path.str(), bytes = std::move(bytes), callback] {
                char const* data = bytes ? bytes->data() : nullptr;
                size_t const size = bytes ? bytes->size() : 0;
                callback->on_worker(path, data, size);
                callback->on_requester(path, data, size);
                delete callback;
            },
            0);
    }
    bool stat_resource(substring, file_info*, string_buffer*) override { return false; }
    bool stat_resource_dir(substring, file_info*, string_buffer*) override { return false; }
    bool resource_exists(substring path, resource_volume const*) override { return files.count(path.str()) != 0; }
    bool write_resource(substring, substring, unsigned int) override { return false; }
    bool make_dir(substring, bool) override { return false; }
    bool resolve_path(substring, string_buffer*) override { return false; }
    void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) override {
        ++searches;
        for (auto const& [path, bytes] : files) {
            if (!wildcard_match(pattern, leaf_name(path), false)) continue;
            file_info info;
            info.path = dupstr(substring(path), arena);
            info.size = static_cast<int64_t>(bytes.size());
            results->push_back(info);
        }
    }
    void find_resource_variants(substring, bool, std::vector<file_info>*, memory_arena*) override {}
    void add_listener(void* owner, resource_change_listener* listener) override {
        listeners.emplace_back(owner, listener);
    }
    void remove_listener(resource_change_listener* listener) override {
        std::erase_if(listeners, [&](auto const& entry) { return entry.second == listener; });
    }
    void remove_listeners(void* owner) override {
        std::erase_if(listeners, [&](auto const& entry) {
            if (entry.first != owner) return false;
            delete entry.second;
            return true;
        });
    }

    // By resource path, found in path order.
    std::map<std::string, std::string> files;
    std::vector<std::pair<void*, resource_change_listener*>> listeners;
    int searches = 0;
};

}  // namespace completion_test
