#include "core/binary_stream.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

#include "core/allocated_size.h"
#include "core/string_buffer.h"

binary_output_stream::binary_output_stream(void* buffer, unsigned long capacity, bool owned)
    : begin(static_cast<char*>(buffer)), end(begin), limit(begin + capacity), owned(owned) {}

binary_output_stream::binary_output_stream(binary_output_stream&& other) noexcept
    : begin(other.begin), end(other.end), limit(other.limit), owned(other.owned) {
    other.begin = other.end = other.limit = nullptr;
    other.owned = true;
}

binary_output_stream& binary_output_stream::operator=(binary_output_stream&& other) noexcept {
    if (this == &other) return *this;
    release();
    begin = other.begin;
    end = other.end;
    limit = other.limit;
    owned = other.owned;
    other.begin = other.end = other.limit = nullptr;
    other.owned = true;
    return *this;
}

binary_output_stream::~binary_output_stream() { release(); }

void binary_output_stream::release() {
    if (owned) std::free(begin);
}

void binary_output_stream::reserve(unsigned long capacity) {
    if (static_cast<unsigned long>(limit - begin) >= capacity) return;
    unsigned long const size = static_cast<unsigned long>(end - begin);
    char* block;
    if (owned) {
        block = static_cast<char*>(std::realloc(begin, capacity));
        if (!block) std::abort();
    } else {
        // The caller's buffer stays as it is; from now on the bytes are ours.
        block = static_cast<char*>(std::malloc(capacity));
        if (!block) std::abort();
        if (size) std::memcpy(block, begin, size);
        owned = true;
    }
    unsigned long usable = get_allocated_size(capacity, block);
    if (usable < capacity) usable = capacity;
    begin = block;
    end = block + size;
    limit = block + usable;
}

void binary_output_stream::grow(unsigned long n) {
    unsigned long const size = static_cast<unsigned long>(end - begin);
    unsigned long const needed = size + n;
    if (needed < size) std::abort();  // no memory could hold it
    unsigned long capacity = static_cast<unsigned long>(limit - begin);
    if (capacity == 0) capacity = 256;
    while (capacity < needed) capacity = capacity > ULONG_MAX / 2 ? needed : capacity * 2;
    reserve(capacity);
}

void write(binary_output_stream& out, void const* data, unsigned long n) {
    if (n) std::memcpy(out.alloc(n), data, n);
}

unsigned long read(binary_input_stream& in, void* data, unsigned long n) {
    unsigned long const count = n < in.remaining() ? n : in.remaining();
    if (count) std::memcpy(data, in.cur, count);
    in.cur += count;
    if (count < n) in.fail();
    return count;
}

namespace {

binary_output_stream& write_bytes(binary_output_stream& out, void const* data, unsigned long n) {
    out << static_cast<uint32_t>(n);
    write(out, data, n);
    return out;
}

// The next length-prefixed item as a view into the input; as much of it as
// there is when its length passes the end, which fails the stream.
substring read_item(binary_input_stream& in) {
    unsigned long const declared = read_primitive<uint32_t>(in);
    unsigned long const n = declared < in.remaining() ? declared : in.remaining();
    substring item(in.cur, in.cur + n);
    in.cur += n;
    if (n < declared) in.fail();
    return item;
}

}  // namespace

binary_output_stream& operator<<(binary_output_stream& out, substring s) { return write_bytes(out, s.begin, s.length()); }

binary_output_stream& operator<<(binary_output_stream& out, std::string const& s) {
    return write_bytes(out, s.data(), s.size());
}

binary_output_stream& operator<<(binary_output_stream& out, char const* s) { return out << substring(s); }

binary_output_stream& operator<<(binary_output_stream& out, string_buffer const& s) {
    return write_bytes(out, s.data, s.length);
}

binary_output_stream& operator<<(binary_output_stream& out, std::vector<unsigned char> const& bytes) {
    return write_bytes(out, bytes.data(), bytes.size());
}

binary_input_stream& operator>>(binary_input_stream& in, substring& s) {
    s = read_item(in);
    return in;
}

binary_input_stream& operator>>(binary_input_stream& in, std::string& s) {
    substring item = read_item(in);
    s.assign(item.begin, item.length());
    return in;
}

binary_input_stream& operator>>(binary_input_stream& in, string_buffer& s) {
    s = read_item(in);
    return in;
}

binary_input_stream& operator>>(binary_input_stream& in, std::vector<unsigned char>& bytes) {
    substring item = read_item(in);
    bytes.assign(item.begin, item.end);
    return in;
}
