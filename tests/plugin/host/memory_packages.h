/*
 * Serves a map from path to content as a resource catalogue, with no disk behind it. Tests fill
 * the map directly to set up packages silently, while change and remove alter it first and then
 * tell the listeners, so a listener that reads back sees the new state. Nothing here takes a lock.
 */
#pragma once
// A catalogue of resources held in memory, for the module loader: searches
// match the file name, reads answer at once, and a change is handed to the
// listeners as the catalogue would.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/wildcard_match.h"
#include "tests/support/empty_resource_loader.h"

namespace host_testing {

class memory_packages : public test_support::empty_resource_loader {
public:
    std::map<std::string, std::string> files;

    void find_resources(substring pattern, std::vector<file_info>* results, memory_arena* arena) override {
        for (auto const& [path, content] : files) {
            // In "Packages/N/good.py" the last slash is at 10, so the name starts at 11. Without a
            // slash, npos + 1 wraps to 0 and the whole path is the name.
            substring const name(path.data() + path.rfind('/') + 1, path.data() + path.size());
            if (!pattern.empty() && !wildcard_match(pattern, name, false)) continue;
            file_info info;
            info.path = dupstr(substring(path), arena);
            info.size = int64_t(content.size());
            results->push_back(info);
        }
    }
    void read_resource_async(substring path, read_file_callback* callback, unsigned long max_size) override {
        auto const found = files.find(std::string(path.begin, path.end));
        if (found == files.end()) return empty_resource_loader::read_resource_async(path, callback, max_size);
        std::string const data = found->second.substr(0, max_size);
        // Both stages run in this order on the calling thread, and the callback is then deleted,
        // so the caller must not touch it after the call.
        callback->on_worker(path, data.data(), data.size());
        callback->on_requester(path, data.empty() ? nullptr : data.data(), data.size());
        delete callback;
    }
    void add_listener(void*, resource_change_listener* listener) override { listeners.emplace_back(listener); }
    // The owner argument is ignored: this deletes the listeners of all owners.
    void remove_listeners(void*) override { listeners.clear(); }

    void change(std::string const& path, std::string const& content) {
        // Looked up before the assignment, since operator[] inserts the path and would make an
        // added file look modified.
        bool const known = files.count(path) != 0;
        files[path] = content;
        for (auto& listener : listeners) {
            if (known) listener->on_resource_modified(substring(path));
            else listener->on_resource_added(substring(path));
        }
    }
    void remove(std::string const& path) {
        files.erase(path);
        for (auto& listener : listeners) listener->on_resource_removed(substring(path));
    }

private:
    std::vector<std::unique_ptr<resource_change_listener>> listeners;
};

}  // namespace host_testing
