#include "tandril/text/token/encoding/text_decoder.h"

#include <cstring>

#include "tandril/text/token/encoding/decode_text.h"

text_decoder::text_decoder(text_encoding encoding, text_encoding fallback, bool detect_binary)
    : input(std::make_unique_for_overwrite<char[]>(input_size)),
      output(std::make_unique_for_overwrite<char32_t[]>(output_size)),
      output_end(output.get()),
      detect_binary(detect_binary),
      encoding(encoding >= 0 && encoding < text_encoding_count ? encoding : encoding_undefined),
      fallback(fallback) {
    *output_end = 0;
}

int text_decoder::decode_into(char32_t* out, size_t new_bytes, bool final) {
    size_t const size = pending + new_bytes < input_size ? pending + new_bytes : input_size;
    char const* in = input.get();
    char const* const end = in + size;
    size_t const capacity = output_size - 1;  // keeps room for the terminator
    int status;
    if (first_call) {
        status = detect_and_decode_text(&encoding, fallback, detect_binary, true, true, &in, end, &out, capacity, final);
        first_call = 0;
    } else {
        status = decode_text(&encoding, fallback, true, &in, end, &out, capacity, final);
    }
    *out = 0;
    output_end = out;
    pending = static_cast<uint64_t>(end - in);
    std::memmove(input.get(), in, pending);
    return status;
}
