#pragma once
// The resource loader the container's tests run on: files in memory that
// every service can find, stat, read (the asynchronous reads answering
// later through the main work queue) and write, the settings files found
// by name as their copies, and kept listeners so that a test can announce
// a save.

#include <optional>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/main_thread_queue.h"
#include "core/path_functions.h"
#include "tests/support/answer_on_main_thread.h"
#include "tests/support/kept_listeners.h"
#include "tests/support/memory_resource_loader.h"

namespace services_test {

class loader final : public test_support::memory_resource_loader {
public:
    loader() {
        init_core();
        searches_skip_cache = true;
    }

    // Writes the file and announces it in a batch of its own, as a save does.
    void save(std::string const& path, std::string const& bytes) {
        files[path].bytes = bytes;
        ++files[path].mtime;
        listeners.deliver_modified({path});
    }

    void read_resource_async(substring path, read_file_callback* callback, unsigned long max_size) override {
        std::optional<std::string> bytes;
        if (auto found = files.find(path.str()); found != files.end() && found->second.bytes.size() <= max_size) {
            bytes = found->second.bytes;
        }
        test_support::answer_on_main_thread(path.str(), std::move(bytes), callback);
    }
    // Every file of that name, in path order, the user's copy last.
    void find_resource_variants(substring name, bool, std::vector<file_info>* out, memory_arena* arena) override {
        std::string const user_path = std::string(user_prefix) + name.str();
        for (auto const& [path, entry] : files) {
            if (path != user_path && leaf_name(path) == name) out->push_back(info_of(path, entry, arena));
        }
        if (auto user = files.find(user_path); user != files.end()) {
            out->push_back(info_of(user_path, user->second, arena));
        }
    }
    void add_listener(void* owner, resource_change_listener* listener) override { listeners.add(owner, listener); }
    void remove_listener(resource_change_listener* listener) override { listeners.remove(listener); }
    void remove_listeners(void* owner) override { listeners.remove_owner(owner); }

    test_support::kept_listeners listeners;
};

}  // namespace services_test
