#pragma once
// The in-memory packages with their change listeners kept, so that a test
// can save or remove a file and tell the listeners in one batch, as the
// mounted packages would.

#include <string>

#include "tests/support/kept_listeners.h"
#include "tests/support/package_loader.h"

namespace test_support {

class watched_package_loader final : public package_loader {
public:
    void add_listener(void* owner, resource_change_listener* listener) override { listeners.add(owner, listener); }
    void remove_listener(resource_change_listener* listener) override { listeners.remove(listener); }
    void remove_listeners(void* owner) override { listeners.remove_owner(owner); }

    void save(std::string const& path, std::string bytes) {
        files[path].bytes = std::move(bytes);
        listeners.deliver({{change_kind::modified, path}});
    }
    void remove(std::string const& path) {
        files.erase(path);
        listeners.deliver({{change_kind::removed, path}});
    }

    kept_listeners listeners;
};

}  // namespace test_support
