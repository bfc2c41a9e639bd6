#pragma once
// memory_out_stream: collects a save's bytes in memory, so that a document
// can be encoded on one thread and written to its file on another.

#include <cstddef>
#include <string>
#include <vector>

#include "tandril/text/token/encoding/out_stream.h"

class memory_out_stream : public OutStream {
public:
    // Reserves `capacity` bytes up front; the bytes grow past it as needed.
    explicit memory_out_stream(size_t capacity);

    // Appends all `size` bytes and returns size.
    size_t write(void const* data, size_t size) override;
    // Nothing can fail: true, and neither argument is touched.
    bool commit(std::string* error, int* code) override;

    // Hands the whole content to `out` in one write (also when it is empty,
    // so an empty text still makes an empty file) and returns out's commit.
    bool write_to(OutStream& out, std::string* error, int* code);

    // What was written; the save moves it out.
    std::vector<char> bytes;
};
