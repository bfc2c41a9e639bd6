#pragma once
// resource_protocol: "res://" URLs name package resources; the path after
// the scheme is a resource path read through the resource loader.

#include "core/url_protocol.h"

class resource_loader;

class resource_protocol final : public url_protocol {
public:
    // The loader is not owned and must outlive the protocol.
    explicit resource_protocol(resource_loader* loader) : loader(loader) {}

    char const* scheme() override { return "res://"; }
    bool read(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) override;
    void read_async(substring url, read_file_callback* callback, unsigned long max_size) override;

private:
    resource_loader* loader;
};
