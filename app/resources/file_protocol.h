#pragma once
// file_protocol: "file://" URLs, read straight from the local file system.
// "file:///etc/hosts" names the path "/etc/hosts".

#include "core/async_file_system.h"
#include "core/url_protocol.h"

class file_protocol final : public url_protocol {
public:
    // The file system serves background reads and must outlive the protocol.
    explicit file_protocol(async_file_system* files) : files(files) {}

    char const* scheme() override { return "file://"; }
    bool read(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) override;
    // The callback receives the path, not the URL.
    void read_async(substring url, read_file_callback* callback, unsigned long max_size) override;

private:
    async_file_system* files;
};
