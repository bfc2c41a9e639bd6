#include "tandril/text/token/encoding/memory_out_stream.h"

memory_out_stream::memory_out_stream(size_t capacity) { bytes.reserve(capacity); }

size_t memory_out_stream::write(void const* data, size_t size) {
    if (size == 0) return 0;
    char const* begin = static_cast<char const*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
    return size;
}

bool memory_out_stream::commit(std::string*, int*) { return true; }

bool memory_out_stream::write_to(OutStream& out, std::string* error, int* code) {
    out.write(bytes.data(), bytes.size());
    return out.commit(error, code);
}
