#pragma once
// Inflating an object's bytes into a buffer that grows with what the stream
// produces, never from the size the data declares: a damaged size field
// costs no more memory than the data itself backs.

#include <cstdint>

#include "core/inflate_stream.h"
#include "zgit/objects/buffer.h"

namespace zgit {

// Hands out the compressed bytes piece by piece.
class compressed_source {
public:
    virtual ~compressed_source() = default;
    // The next piece; false when there is no more input or it cannot be read.
    virtual bool next(char const** data, unsigned long* length) = 0;
};

// Bytes already in memory, handed out at once.
class memory_source final : public compressed_source {
public:
    memory_source(char const* data, unsigned long length) : rest(data), left(length) {}
    bool next(char const** data, unsigned long* length) override;

private:
    char const* rest;
    unsigned long left;
};

// Continues `stream` until it ends, appending to `out` (which may already
// hold the first bytes). True only when the stream ends with exactly
// `expected` bytes in `out`.
bool inflate_exactly(inflate_stream* stream, compressed_source* source, buffer* out, uint64_t expected);

}  // namespace zgit
