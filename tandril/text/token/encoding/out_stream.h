#pragma once
// OutStream: the byte sink that a document is encoded into when it is saved.

#include <cstddef>
#include <string>

class OutStream {
public:
    virtual ~OutStream() = default;
    // The number of bytes accepted; a sink may report its failures only at
    // commit.
    virtual size_t write(void const* data, size_t size) = 0;
    // Finishes the output, once, before the stream is destroyed. On failure
    // *error holds a message and *code one of the codes below.
    virtual bool commit(std::string* error, int* code) = 0;
};

// The codes commit reports.
constexpr int out_stream_ok = 0;
constexpr int out_stream_own_file_readonly = 1;    // the target is the user's but not writable
constexpr int out_stream_other_file_readonly = 2;  // the target is another user's and not writable
constexpr int out_stream_failed = 4;               // any other failure
