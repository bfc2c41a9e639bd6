#pragma once
// A resource loader over completion files in memory whose asynchronous
// reads behave like the real ones: the bytes are taken when the read is
// asked for, and the results arrive later through the main work queue.
// Listeners are kept so that a test can announce a batch of changes.

#include <map>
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
#include "tests/support/answer_on_main_thread.h"
#include "tests/support/empty_resource_loader.h"
#include "tests/support/kept_listeners.h"

namespace completion_test {

class loader final : public test_support::empty_resource_loader {
public:
    loader() { init_core(); }

    // Writes the file and announces it in a batch of its own, as a save does.
    void save(std::string const& path, std::string const& bytes) {
        files[path] = bytes;
        listeners.deliver_modified({path});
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
        test_support::answer_on_main_thread(path.str(), std::move(bytes), callback);
    }
    bool resource_exists(substring path, resource_volume const*) override { return files.count(path.str()) != 0; }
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
    void add_listener(void* owner, resource_change_listener* listener) override { listeners.add(owner, listener); }
    void remove_listener(resource_change_listener* listener) override { listeners.remove(listener); }
    void remove_listeners(void* owner) override { listeners.remove_owner(owner); }

    // By resource path, found in path order.
    std::map<std::string, std::string> files;
    test_support::kept_listeners listeners;
    int searches = 0;
};

}  // namespace completion_test
