#pragma once
// The decoding state of one file being read: fixed buffers that the reader
// fills piece by piece, reused for the whole file.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/text_encoding.h"

struct text_decoder {
    static constexpr size_t input_size = 32768;
    // Room for one code point per input byte, or for 2047 lines of
    // hexadecimal, with the terminator.
    static constexpr size_t output_size = 81920;

    // `encoding` is the requested code (0: detect; a code out of range counts
    // as 0); `fallback` is used when detection gives up (0: Windows 1252).
    text_decoder(text_encoding encoding, text_encoding fallback, bool detect_binary);

    // Decodes `input` up to pending + new_bytes, after the caller has put
    // new_bytes bytes behind the pending ones; the first call also detects
    // the encoding. Returns a decode_text status. The result lies in `output`
    // up to `output_end`, followed by a 0; undecoded bytes move to the start
    // of `input` and are counted in `pending`.
    int decode(size_t new_bytes, bool final) { return decode_into(output.get(), new_bytes, final); }
    // The same with the result written at `out`, which has room for
    // output_size code points, rather than in `output`.
    int decode_into(char32_t* out, size_t new_bytes, bool final);

    std::unique_ptr<char[]> input;
    std::unique_ptr<char32_t[]> output;
    char32_t* output_end;
    uint64_t pending = 0;
    uint8_t first_call = 1;
    uint8_t detect_binary;
    text_encoding encoding;
    text_encoding fallback;
};
