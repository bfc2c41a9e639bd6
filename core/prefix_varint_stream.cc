/*
 * Carries prefix varints over binary streams, using a five-byte local buffer to write and a bounds
 * check before decoding to read.
 */
#include "core/prefix_varint_stream.h"

#include "core/prefix_varint.h"

void write_prefix_varint(binary_output_stream& out, uint32_t v) {
    unsigned char bytes[5];
    write(out, bytes, static_cast<unsigned long>(write_prefix_varint(v, bytes)));
}

uint32_t read_prefix_varint(binary_input_stream& in) {
    if (in.remaining() == 0) return 0;
    unsigned char const first = static_cast<unsigned char>(*in.cur);
    // Must agree with decode_mark, since the decoder reads this many bytes unchecked: 0x81 needs
    // 2, 0xF0 needs 5.
    unsigned long const length = first < 0x80 ? 1 : first < 0xc0 ? 2 : first < 0xe0 ? 3 : first < 0xf0 ? 4 : 5;
    if (in.remaining() < length) {
        in.fail();
        return 0;
    }
    uint32_t value = 0;
    read_prefix_varint(reinterpret_cast<unsigned char const*>(in.cur), &value);
    in.cur += length;
    return value;
}
