#pragma once
// Flat binary serialisation of the system's data: message payloads between the
// editor and its child processes, the start-up cache, undo history in session
// files. There are no tags, no versions and no alignment: a reader reads
// exactly what the writer wrote, in the same order. Numbers are little-endian.
//
// Readers never read past the end. A read that wants more bytes than remain
// gives zeros (or the bytes that are there, for strings), moves to the end and
// marks the stream failed, so a caller decoding a peer's bytes can tell a
// short or malformed message from a complete one.

#include <bit>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/substring.h"

class string_buffer;

static_assert(std::endian::native == std::endian::little, "the wire form is the machine's byte order");

class binary_output_stream {
public:
    // Empty and owning; the first write allocates.
    binary_output_stream() = default;
    // Writes into a caller's buffer of `capacity` bytes. When `owned`, the
    // stream may reallocate the buffer and frees it; otherwise outgrowing it
    // moves the bytes to a block of the stream's own and leaves it untouched.
    binary_output_stream(void* buffer, unsigned long capacity, bool owned);
    // The source is left empty and owning.
    binary_output_stream(binary_output_stream&& other) noexcept;
    binary_output_stream& operator=(binary_output_stream&& other) noexcept;
    binary_output_stream(binary_output_stream const&) = delete;
    binary_output_stream& operator=(binary_output_stream const&) = delete;
    ~binary_output_stream();

    // Ensures a capacity of at least `capacity` bytes in all.
    void reserve(unsigned long capacity);

    // Returns n writable bytes at the write position and moves past them.
    char* alloc(unsigned long n) {
        if (!begin || n > static_cast<unsigned long>(limit - end)) grow(n);
        char* p = end;
        end += n;
        return p;
    }

    char* begin = nullptr;  // the output runs from begin to end
    char* end = nullptr;
    char* limit = nullptr;  // end of the capacity
    bool owned = true;      // the stream frees begin

private:
    // Doubles the capacity (from 256) until n more bytes fit.
    void grow(unsigned long n);
    void release();
};

class binary_input_stream {
public:
    // Reads the bytes from begin to end, which the caller keeps alive.
    binary_input_stream(void const* begin, void const* end)
        : begin(static_cast<char const*>(begin)), cur(this->begin), end(static_cast<char const*>(end)) {}

    unsigned long remaining() const { return static_cast<unsigned long>(end - cur); }

    // False once a read ran past the end or met bytes that cannot be decoded.
    bool ok() const { return !failed_; }
    // Marks the input bad and skips what remains, so later reads give zeros.
    void fail() {
        failed_ = true;
        cur = end;
    }

    char const* begin;
    char const* cur;  // the read position
    char const* end;

private:
    bool failed_ = false;
};

// Appends n raw bytes.
void write(binary_output_stream& out, void const* data, unsigned long n);
// Copies up to n bytes and moves past them; returns the count copied, and
// fails the stream when it is less than n.
unsigned long read(binary_input_stream& in, void* data, unsigned long n);

template <typename T>
binary_output_stream& write_primitive(binary_output_stream& out, T v) {
    static_assert(std::is_arithmetic_v<T> && (sizeof v == 1 || sizeof v == 2 || sizeof v == 4 || sizeof v == 8));
    std::memcpy(out.alloc(sizeof v), &v, sizeof v);
    return out;
}

// The next sizeof(T) bytes as a T, or 0 (moving to the end and failing the
// stream) when fewer remain.
template <typename T>
T read_primitive(binary_input_stream& in) {
    static_assert(std::is_arithmetic_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8));
    T v{};
    if (in.remaining() >= sizeof v) {
        std::memcpy(&v, in.cur, sizeof v);
        in.cur += sizeof v;
    } else {
        in.fail();
    }
    return v;
}

// A char's width is not part of the wire form; write signed or unsigned char.
binary_output_stream& operator<<(binary_output_stream& out, char) = delete;

inline binary_output_stream& operator<<(binary_output_stream& out, signed char v) { return write_primitive(out, v); }
inline binary_output_stream& operator<<(binary_output_stream& out, unsigned char v) { return write_primitive(out, v); }
inline binary_output_stream& operator<<(binary_output_stream& out, bool v) {
    return write_primitive(out, static_cast<unsigned char>(v ? 1 : 0));
}
inline binary_output_stream& operator<<(binary_output_stream& out, short v) { return write_primitive(out, v); }
inline binary_output_stream& operator<<(binary_output_stream& out, unsigned short v) { return write_primitive(out, v); }
inline binary_output_stream& operator<<(binary_output_stream& out, int v) { return write_primitive(out, v); }
inline binary_output_stream& operator<<(binary_output_stream& out, unsigned int v) { return write_primitive(out, v); }
inline binary_output_stream& operator<<(binary_output_stream& out, float v) { return write_primitive(out, v); }
inline binary_output_stream& operator<<(binary_output_stream& out, long v) { return write_primitive(out, v); }
inline binary_output_stream& operator<<(binary_output_stream& out, unsigned long v) { return write_primitive(out, v); }
inline binary_output_stream& operator<<(binary_output_stream& out, double v) { return write_primitive(out, v); }

// Byte strings: an unsigned 32-bit length (the low 32 bits of the real one),
// then the bytes.
binary_output_stream& operator<<(binary_output_stream& out, substring s);
binary_output_stream& operator<<(binary_output_stream& out, std::string const& s);
binary_output_stream& operator<<(binary_output_stream& out, char const* s);
binary_output_stream& operator<<(binary_output_stream& out, string_buffer const& s);
binary_output_stream& operator<<(binary_output_stream& out, std::vector<unsigned char> const& bytes);

inline binary_input_stream& operator>>(binary_input_stream& in, signed char& v) {
    v = read_primitive<signed char>(in);
    return in;
}
inline binary_input_stream& operator>>(binary_input_stream& in, unsigned char& v) {
    v = read_primitive<unsigned char>(in);
    return in;
}
// Any byte other than 0 reads as true.
inline binary_input_stream& operator>>(binary_input_stream& in, bool& v) {
    v = read_primitive<unsigned char>(in) != 0;
    return in;
}
inline binary_input_stream& operator>>(binary_input_stream& in, short& v) {
    v = read_primitive<short>(in);
    return in;
}
inline binary_input_stream& operator>>(binary_input_stream& in, unsigned short& v) {
    v = read_primitive<unsigned short>(in);
    return in;
}
inline binary_input_stream& operator>>(binary_input_stream& in, int& v) {
    v = read_primitive<int>(in);
    return in;
}
inline binary_input_stream& operator>>(binary_input_stream& in, unsigned int& v) {
    v = read_primitive<unsigned int>(in);
    return in;
}
inline binary_input_stream& operator>>(binary_input_stream& in, float& v) {
    v = read_primitive<float>(in);
    return in;
}
inline binary_input_stream& operator>>(binary_input_stream& in, long& v) {
    v = read_primitive<long>(in);
    return in;
}
inline binary_input_stream& operator>>(binary_input_stream& in, unsigned long& v) {
    v = read_primitive<unsigned long>(in);
    return in;
}
inline binary_input_stream& operator>>(binary_input_stream& in, double& v) {
    v = read_primitive<double>(in);
    return in;
}

// Byte strings. A declared length beyond the remaining bytes fails the
// stream; the target then holds the bytes that were there, and nothing is
// allocated for the missing ones.
// A substring is a view into the input (no copy), valid while the input lives.
binary_input_stream& operator>>(binary_input_stream& in, substring& s);
binary_input_stream& operator>>(binary_input_stream& in, std::string& s);
binary_input_stream& operator>>(binary_input_stream& in, string_buffer& s);
binary_input_stream& operator>>(binary_input_stream& in, std::vector<unsigned char>& bytes);
