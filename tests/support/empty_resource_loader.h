#pragma once
// A resource loader that holds nothing: reads and stats fail as for a
// missing file, searches find nothing, writes are refused, and listeners
// are deleted at once since no change ever comes. Test loaders derive from
// it and override only what they serve.

#include <vector>

#include "core/file_info.h"
#include "core/resource_loader.h"

namespace test_support {

class empty_resource_loader : public resource_loader {
public:
    bool read_resource(substring, string_buffer*, unsigned long, read_file_error* error) override {
        if (error) *error = read_file_error::not_found;
        return false;
    }
    void read_resource_async(substring path, read_file_callback* callback, unsigned long) override {
        callback->on_worker(path, nullptr, 0);
        callback->on_requester(path, nullptr, 0);
        delete callback;
    }
    bool stat_resource(substring, file_info*, string_buffer*) override { return false; }
    bool stat_resource_dir(substring, file_info*, string_buffer*) override { return false; }
    bool resource_exists(substring, resource_volume const*) override { return false; }
    bool write_resource(substring, substring, unsigned int) override { return false; }
    bool make_dir(substring, bool) override { return false; }
    bool resolve_path(substring, string_buffer*) override { return false; }
    void find_resources(substring, std::vector<file_info>*, memory_arena*) override {}
    void find_resource_variants(substring, bool, std::vector<file_info>*, memory_arena*) override {}
    void add_listener(void*, resource_change_listener* listener) override { delete listener; }
    void remove_listener(resource_change_listener*) override {}
    void remove_listeners(void*) override {}
};

}  // namespace test_support
