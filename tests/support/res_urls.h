#pragma once
// "res://" URLs, which dictionaries are read through, served by whichever
// resource loader the running program chose. The protocol is registered
// once per process; the loader is swapped per test.

#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "core/url_protocol.h"

namespace test_support {

class test_res_protocol final : public url_protocol {
public:
    resource_loader* loader = nullptr;
    char const* scheme() override { return "res://"; }
    bool read(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) override {
        substring const path(url.begin + 6, url.end);
        return loader && loader->read_resource(path, out, max_size, error);
    }
    void read_async(substring, read_file_callback*, unsigned long) override {}
};

inline void serve_res_urls(resource_loader* loader) {
    static test_res_protocol* const protocol = [] {
        auto* made = new test_res_protocol;
        register_url_protocol(made);
        return made;
    }();
    protocol->loader = loader;
}

}  // namespace test_support
