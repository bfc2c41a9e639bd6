#pragma once
// crawl_storage: the process's key-value store of index records, kept
// between runs so that only changed files are indexed again. Keys are file
// paths, or a path followed by ":findex" for its word table; values are
// the sections of a worker's reply, byte for byte.
//
// Shared by the main thread, the crawlers' threads and the index builders;
// every operation is safe from any thread.

#include "core/ref_counted.h"
#include "core/substring.h"

class string_buffer;

class crawl_storage : public ref_counted {
public:
    ~crawl_storage() override = default;

    virtual substring path() const = 0;
    // Whether the store can be used; opens it on first use.
    virtual bool is_available() = 0;
    // False when the key is absent or the store is unavailable.
    virtual bool get(substring key, string_buffer* value) = 0;
    // False when nothing was stored.
    virtual bool put(substring key, substring value) = 0;
    // Removing an absent key, or from an unavailable store, does nothing.
    virtual void remove(substring key) = 0;
};
