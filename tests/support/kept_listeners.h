#pragma once
// The change listeners a test resource loader keeps, with the ownership the
// loader's interface gives them, so that a test can deliver a batch of
// changes as the mounted packages would.

#include <string>
#include <utility>
#include <vector>

#include "core/resource_loader.h"

namespace test_support {

enum class change_kind { added, modified, removed };

struct resource_change {
    change_kind kind;
    std::string path;
};

class kept_listeners {
public:
    kept_listeners() = default;
    kept_listeners(kept_listeners const&) = delete;
    kept_listeners& operator=(kept_listeners const&) = delete;
    ~kept_listeners() {
        for (auto& entry : entries) delete entry.second;
    }

    void add(void* owner, resource_change_listener* listener) { entries.emplace_back(owner, listener); }
    // Hands the listener back without deleting it.
    void remove(resource_change_listener* listener) {
        std::erase_if(entries, [&](auto const& entry) { return entry.second == listener; });
    }
    void remove_owner(void* owner) {
        std::erase_if(entries, [&](auto const& entry) {
            if (entry.first != owner) return false;
            delete entry.second;
            return true;
        });
    }
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }

    // One batch, told to every listener in the order they registered. The
    // batch goes to those registered when it began.
    void deliver(std::vector<resource_change> const& changes) {
        auto const current = entries;
        for (auto const& entry : current) entry.second->begin_changes();
        for (resource_change const& change : changes) {
            substring const path(change.path);
            for (auto const& entry : current) {
                if (change.kind == change_kind::added) entry.second->on_resource_added(path);
                if (change.kind == change_kind::modified) entry.second->on_resource_modified(path);
                if (change.kind == change_kind::removed) entry.second->on_resource_removed(path);
            }
        }
        for (auto const& entry : current) entry.second->end_changes();
    }
    void deliver_modified(std::vector<std::string> const& paths) {
        std::vector<resource_change> changes;
        for (std::string const& path : paths) changes.push_back({change_kind::modified, path});
        deliver(changes);
    }

private:
    std::vector<std::pair<void*, resource_change_listener*>> entries;
};

}  // namespace test_support
