#pragma once
// url_protocol and the process-wide registry of them: code that reads a
// resource by URL ("file://", "res://", "http://", ...) goes through
// read_url or read_url_async, which hand the URL to the protocol serving its
// scheme.
//
// Protocols are registered on the main thread at start, before anything
// reads URLs, and cleared at shutdown; lookups only read the registry, so
// they need no lock.

#include <cstddef>

#include "core/file_callbacks.h"
#include "core/read_file.h"
#include "core/substring.h"

class string_buffer;

class url_protocol {
public:
    virtual ~url_protocol() = default;
    // The prefix served, "://" included; owned by the protocol.
    virtual char const* scheme() = 0;
    // Reads the whole resource, at most `max_size` bytes, into *out.
    // `error`, which may be null, receives the reason of a failure.
    virtual bool read(substring url, string_buffer* out, unsigned long max_size, read_file_error* error) = 0;
    // Reads in the background and reports through the callback, which the
    // protocol owns from now on.
    virtual void read_async(substring url, read_file_callback* callback, unsigned long max_size) = 0;
};

// Takes ownership. The first protocol registered for a matching scheme wins.
void register_url_protocol(url_protocol* protocol);
// Deletes every protocol, in registration order, and empties the registry.
void clear_url_protocols();
// The first registered protocol whose scheme begins `url`, or null.
url_protocol* find_url_protocol(substring url);

// The serving protocol's read; false, touching nothing, when none serves
// the URL.
bool read_url(substring url, string_buffer* out, unsigned long max_size, read_file_error* error);
// Reads at most 256 MiB into a new block the caller frees with free().
bool read_url_contents(char const* url, char** data, size_t* size);
// The serving protocol's read_async. When none serves the URL, both halves
// of the callback run here, at once, with no data, and it is deleted.
void read_url_async(substring url, read_file_callback* callback, unsigned long max_size);
