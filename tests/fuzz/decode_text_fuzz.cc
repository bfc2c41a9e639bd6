// Decodes arbitrary bytes through the file reader's decoder, fed in pieces
// of the sizes the input picks, with detection or a requested encoding
// (GB18030 and the UTF-16 forms among them): no crash, no sanitizer report,
// the output always terminated inside its buffer, nothing left pending at
// the end, and for a requested encoding the same text as decoding it whole.
//
// Input: one byte choosing the encoding (below 40 is that code, above it is
// detection), one byte of flags, one byte seeding the piece sizes, then the
// file's bytes.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "tandril/text/token/encoding/decode_text.h"
#include "tandril/text/token/encoding/text_decoder.h"

namespace {

struct decoded {
    std::u32string text;
    int status = decode_ok;
};

decoded decode_in_pieces(text_encoding code, text_encoding fallback, bool detect_binary, uint8_t const* bytes,
                         size_t size, uint32_t seed) {
    text_decoder decoder(code, fallback, detect_binary);
    decoded result;
    size_t pos = 0;
    bool first = true;
    for (;;) {
        size_t const room = text_decoder::input_size - decoder.pending;
        // Detection reads the first bytes together, as the reader gives them.
        seed = seed * 1103515245u + 12345u;
        size_t const want = first ? 256 : 1 + (seed >> 16) % 97;
        size_t const n = std::min({room, size - pos, want});
        std::memcpy(decoder.input.get() + decoder.pending, bytes + pos, n);
        pos += n;
        bool const final = pos == size;
        int const status = decoder.decode(n, final);
        if (status < decode_ok || status > decode_odd_byte) __builtin_trap();
        if (decoder.output_end < decoder.output.get() ||
            decoder.output_end >= decoder.output.get() + text_decoder::output_size || *decoder.output_end != 0)
            __builtin_trap();
        if (decoder.pending > text_decoder::input_size) __builtin_trap();
        if (status != decode_ok) result.status = status;
        result.text.append(decoder.output.get(), decoder.output_end);
        first = false;
        if (final) break;
        // A decoder that keeps a full input pending can make no progress.
        if (decoder.pending == text_decoder::input_size) __builtin_trap();
    }
    if (decoder.pending != 0) __builtin_trap();
    return result;
}

// One call over all the bytes, with the reader's options.
decoded decode_whole(text_encoding code, text_encoding fallback, bool detect_binary, uint8_t const* bytes,
                     size_t size) {
    // Hexadecimal writes 40 characters a 16 bytes, the rest one a byte.
    std::u32string out(size * 3 + 64, U'\0');
    char const* in = reinterpret_cast<char const*>(bytes);
    char32_t* end = out.data();
    decoded result;
    result.status =
        detect_and_decode_text(&code, fallback, detect_binary, true, true, &in, in + size, &end, out.size(), true);
    if (in != reinterpret_cast<char const*>(bytes) + size) __builtin_trap();
    out.resize(static_cast<size_t>(end - out.data()));
    result.text = std::move(out);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 3) return 0;
    text_encoding const code = data[0] < text_encoding_count ? data[0] : encoding_undefined;
    bool const detect_binary = data[1] & 1;
    text_encoding const fallback = (data[1] & 2) ? encoding_gb18030 : 0;
    uint32_t const seed = data[2];
    uint8_t const* bytes = data + 3;
    size -= 3;
    // Pieces are small, so a long input only repeats work.
    if (size > 4 * text_decoder::input_size) return 0;

    decoded const pieces = decode_in_pieces(code, fallback, detect_binary, bytes, size, seed);
    if (code == encoding_undefined) return 0;
    decoded const whole = decode_whole(code, fallback, detect_binary, bytes, size);
    if (pieces.text != whole.text || pieces.status != whole.status) __builtin_trap();
    return 0;
}
