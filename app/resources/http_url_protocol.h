#pragma once
// http_url_protocol and https_url_protocol: downloads by URL. Background
// reads run as requests on the file system's I/O workers.

#include "core/async_file_system.h"
#include "core/url_protocol.h"

struct http_request;

// The GET request of an "http://" or "https://" URL: the host is what
// follows the scheme up to the first "/", the path the rest from that "/"
// on (empty without one). False for any other URL.
bool make_http_request(substring url, http_request* out);

// Downloads a status 200 body of at most `max_size` bytes into *out. A
// failed or empty download leaves *out empty and sets *error (when not null):
// `io_error` for a URL that is neither HTTP nor HTTPS, else `not_found`.
bool fetch_http_resource(substring url, string_buffer* out, unsigned long max_size, read_file_error* error);

class http_url_protocol : public url_protocol {
public:
    // The file system's scheduler runs background reads; it must outlive
    // the protocol.
    explicit http_url_protocol(async_file_system* files) : files(files) {}

    char const* scheme() override { return "http://"; }
    bool read(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) override;
    // The callback receives the URL, with no data when the download failed.
    void read_async(substring url, read_file_callback* callback, unsigned long max_size) override;

private:
    async_file_system* files;
};

class https_url_protocol final : public http_url_protocol {
public:
    using http_url_protocol::http_url_protocol;
    char const* scheme() override { return "https://"; }
};
