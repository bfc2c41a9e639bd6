/*
 * Keeps one process-wide list of owned protocols and hands each URL to the first entry whose
 * scheme begins it. The blocking, background and whole-contents reads all go through that lookup,
 * so registration order decides between overlapping schemes.
 */
#include "core/url_protocol.h"

#include <memory>
#include <vector>

#include "core/string_buffer.h"

namespace {

constexpr unsigned long contents_limit = 0x10000000;

struct registered_protocol {
    substring scheme;  // the protocol's own text
    url_protocol* protocol;
};

// Deletes what is still registered at process exit.
struct protocol_registry {
    ~protocol_registry() { clear(); }
    // Between the deletes and entries.clear() the list still holds pointers to deleted protocols,
    // so a protocol's destructor must not look up a URL.
    void clear() {
        for (registered_protocol const& entry : entries) delete entry.protocol;
        entries.clear();
        entries.shrink_to_fit();
    }
    std::vector<registered_protocol> entries;
};

protocol_registry& registry() {
    static protocol_registry instance;
    return instance;
}

}  // namespace

void register_url_protocol(url_protocol* protocol) {
    registry().entries.push_back({substring(protocol->scheme()), protocol});
}

void clear_url_protocols() { registry().clear(); }

url_protocol* find_url_protocol(substring url) {
    for (registered_protocol const& entry : registry().entries)
        if (url.begins_with(entry.scheme)) return entry.protocol;
    return nullptr;
}

bool read_url(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) {
    url_protocol* protocol = find_url_protocol(url);
    return protocol && protocol->read(url, out, max_size, error);
}

bool read_url_contents(char const* url, char** data, size_t* size) {
    string_buffer buffer;
    // On failure *data and *size keep their old values. On success the length is read while the
    // buffer still holds the block.
    if (!read_url(url, &buffer, contents_limit, nullptr)) return false;
    *size = buffer.length;
    *data = buffer.detach_and_clear();
    return true;
}

void read_url_async(substring url, read_file_callback* callback, unsigned long max_size) {
    if (url_protocol* protocol = find_url_protocol(url)) {
        protocol->read_async(url, callback, max_size);
        return;
    }
    // Above, the protocol took over the callback; here the unique_ptr deletes it once on_requester
    // returns.
    std::unique_ptr<read_file_callback> owned(callback);
    owned->on_worker(url, nullptr, 0);
    owned->on_requester(url, nullptr, 0);
}
