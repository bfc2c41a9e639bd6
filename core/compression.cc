#include "core/compression.h"

#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>

namespace {

constexpr int zlib_method = 0;
constexpr int lz4_fast_method = 1;
constexpr int lz4_high_method = 2;
constexpr int lz4_cache_method = 3;

bool is_lz4(int method) { return method >= lz4_fast_method && method <= lz4_cache_method; }

// LZ4 counts in int; a capacity beyond INT_MAX is as good as INT_MAX.
int clamp_capacity(unsigned long capacity) {
    return capacity > static_cast<unsigned long>(INT_MAX) ? INT_MAX : static_cast<int>(capacity);
}

unsigned long compress_zlib(void const* source, unsigned long length, void* destination, unsigned long capacity) {
    uLongf written = capacity;
    int status = compress(static_cast<Bytef*>(destination), &written, static_cast<Bytef const*>(source), length);
    return status == Z_OK ? written : 0;
}

unsigned long compress_lz4_high(void const* source, int length, void* destination, int capacity, int level) {
    // The state is a quarter of a megabyte: too big for the stack.
    void* state = std::malloc(static_cast<size_t>(LZ4_sizeofStateHC()));
    if (!state) return 0;
    int written = LZ4_compress_HC_extStateHC(state, static_cast<char const*>(source), static_cast<char*>(destination),
                                             length, capacity, level);
    std::free(state);
    return written > 0 ? static_cast<unsigned long>(written) : 0;
}

// A deflate stream spends at least two bits on a 258-byte match, and an LZ4
// block at least one byte on 255 bytes of match, so neither can expand its
// input further than this; the slack covers the end of a block.
unsigned long largest_raw_size(int method, unsigned long length) {
    unsigned long const ratio = method == zlib_method ? 1032 : 255;
    return length * ratio + 64;
}

}  // namespace

unsigned long compress_data(int method, void const* source, unsigned long length, void* destination,
                            unsigned long capacity) {
    if (method == zlib_method) return compress_zlib(source, length, destination, capacity);
    if (!is_lz4(method) || length > LZ4_MAX_INPUT_SIZE) return 0;
    int const n = static_cast<int>(length);
    int const room = clamp_capacity(capacity);
    if (method == lz4_fast_method) {
        int written =
            LZ4_compress_default(static_cast<char const*>(source), static_cast<char*>(destination), n, room);
        return written > 0 ? static_cast<unsigned long>(written) : 0;
    }
    return compress_lz4_high(source, n, destination, room, method == lz4_high_method ? 9 : 2);
}

bool decompress_data(int method, void const* source, unsigned long length, void* destination,
                     unsigned long capacity) {
    if (method == zlib_method) {
        uLongf written = capacity;
        uLong consumed = length;
        int status = uncompress2(static_cast<Bytef*>(destination), &written, static_cast<Bytef const*>(source),
                                 &consumed);
        return status == Z_OK && written == capacity && consumed == length;
    }
    if (!is_lz4(method) || length > static_cast<unsigned long>(INT_MAX) ||
        capacity > static_cast<unsigned long>(INT_MAX))
        return false;
    int produced = LZ4_decompress_safe(static_cast<char const*>(source), static_cast<char*>(destination),
                                       static_cast<int>(length), static_cast<int>(capacity));
    return produced >= 0 && static_cast<unsigned long>(produced) == capacity;
}

unsigned long compressed_size_bound(int method, unsigned long length) {
    if (method == zlib_method) return compressBound(length);
    if (!is_lz4(method) || length > LZ4_MAX_INPUT_SIZE) return 0;
    return length + length / 255 + 16;
}

unsigned long compress_to_buffer(int method, void const* source, unsigned long length, std::string* buffer) {
    unsigned long bound = compressed_size_bound(method, length);
    if (bound == 0) {
        buffer->clear();
        return 0;
    }
    buffer->resize(bound);
    unsigned long written = compress_data(method, source, length, buffer->data(), bound);
    buffer->resize(written);
    return written;
}

bool decompress_to_buffer(int method, void const* source, unsigned long length, std::string* buffer,
                          unsigned long raw_length) {
    if ((method != zlib_method && !is_lz4(method)) || raw_length > largest_raw_size(method, length)) {
        buffer->clear();
        return false;
    }
    // Every byte is overwritten on success, so only growth needs filling.
    buffer->resize(raw_length);
    if (decompress_data(method, source, length, buffer->data(), raw_length)) return true;
    buffer->clear();
    return false;
}

void init_compression() {
    // A zlib built with dynamic CRC tables fills them on first use; make that
    // happen here, before threads can race for it.
    get_crc_table();
}
