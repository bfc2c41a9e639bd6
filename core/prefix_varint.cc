/*
 * Encodes and decodes numbers whose first byte holds both the length, as a run of leading one
 * bits, and the top bits of the value. Writers pick a length, build that byte with mark_byte and
 * append the lower bytes. Readers undo it with decode_mark and shift the rest in. The forward and
 * backward forms share these helpers and differ only in the direction they step.
 */
#include "core/prefix_varint.h"

namespace {

int encoded_length(uint32_t v) {
    if (v < 0x80) return 1;
    if (v < 0x4000) return 2;
    if (v < 0x200000) return 3;
    if (v < 0x10000000) return 4;
    return 5;
}

// The length byte of v in an encoding of `length` bytes (1 to 5).
unsigned char mark_byte(uint32_t v, int length) {
    switch (length) {
        case 1: return static_cast<unsigned char>(v & 0x7F);
        case 2: return static_cast<unsigned char>(0x80 | ((v >> 8) & 0x3F));
        case 3: return static_cast<unsigned char>(0xC0 | ((v >> 16) & 0x1F));
        case 4: return static_cast<unsigned char>(0xE0 | ((v >> 24) & 0x0F));
        default: return 0xF0;
    }
}

// The length and the bits the length byte carries.
int decode_mark(unsigned char b, uint32_t* high) {
    if (b < 0x80) {
        *high = b;
        return 1;
    }
    if (b < 0xC0) {
        *high = b & 0x3Fu;
        return 2;
    }
    if (b < 0xE0) {
        *high = b & 0x1Fu;
        return 3;
    }
    if (b < 0xF0) {
        *high = b & 0x0Fu;
        return 4;
    }
    *high = 0;
    return 5;
}

// Byte i of v, 0 being the least significant.
unsigned char payload_byte(uint32_t v, int i) { return static_cast<unsigned char>(v >> (8 * i)); }

}  // namespace

int write_prefix_varint(uint32_t v, unsigned char* out) {
    int const length = encoded_length(v);
    out[0] = mark_byte(v, length);
    // For 300 (0x12C) the length is 2: the mark is 0x80 | 1 = 0x81 and the one payload byte is
    // 0x2C.
    for (int i = 1; i < length; ++i) out[i] = payload_byte(v, length - 1 - i);
    return length;
}

int read_prefix_varint(unsigned char const* in, uint32_t* v) {
    uint32_t value;
    int const length = decode_mark(in[0], &value);
    // Continues the example: 0x81 gives 1, then 1 << 8 | 0x2C is 300.
    for (int i = 1; i < length; ++i) value = value << 8 | in[i];
    *v = value;
    return length;
}

int write_prefix_varint_backward(unsigned char* end, uint32_t v) {
    int const length = encoded_length(v);
    write_prefix_varint_backward_sized(end, v, length);
    return length;
}

void write_prefix_varint_backward_sized(unsigned char* end, uint32_t v, int length) {
    // Any other length is treated as 5, matching the default case of mark_byte, so mark and
    // payload agree.
    if (length < 1 || length > 4) length = 5;
    // A small number may fill a wider slot: 5 in 3 bytes is 0xC0, 0, 5 going down from end.
    end[-1] = mark_byte(v, length);
    for (int i = 1; i < length; ++i) end[-1 - i] = payload_byte(v, length - 1 - i);
}

int read_prefix_varint_backward(unsigned char const* end, uint32_t* v) {
    uint32_t value;
    int const length = decode_mark(end[-1], &value);
    for (int i = 1; i < length; ++i) value = value << 8 | end[-1 - i];
    *v = value;
    return length;
}
