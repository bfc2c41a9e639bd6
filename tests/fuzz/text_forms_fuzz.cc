// Base64, hexadecimal and prefix varints between arbitrary bytes and blocks
// of exactly the size their lengths promise (so the sanitizer sees any byte
// written or read past them): encodings decode to their bytes, and decoding
// arbitrary text stays inside its block.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/base64.h"
#include "core/hex.h"
#include "core/prefix_varint.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

// A heap block of exactly n bytes (one more would hide an overrun).
std::unique_ptr<unsigned char[]> block(size_t n) { return std::unique_ptr<unsigned char[]>(new unsigned char[n]); }

void check_base64(unsigned char const* data, size_t size) {
    for (bool standard : {true, false}) {
        size_t const length = base64_encoded_size(size);
        std::unique_ptr<char[]> text(new char[length + 1]);
        base64_encode(data, size, text.get(), standard);
        fuzz_expect(std::strlen(text.get()) == length, "base64 text has its promised length");
        fuzz_expect(std::memchr(text.get(), '=', length) == nullptr, "base64 text has no padding");
        fuzz_expect(base64_decoded_size(length) == size, "base64 sizes agree");
        auto bytes = block(size);
        fuzz_expect(base64_decode(text.get(), length, bytes.get(), standard), "base64 text decodes");
        fuzz_expect(std::memcmp(bytes.get(), data, size) == 0, "base64 decodes to the bytes");

        // The input itself as base64 text, into its exact block.
        auto raw = block(base64_decoded_size(size));
        base64_decode(reinterpret_cast<char const*>(data), size, raw.get(), standard);
    }
}

void check_hex(unsigned char const* data, size_t size) {
    std::unique_ptr<char[]> text(new char[2 * size + 1]);
    hex_encode(data, size, text.get());
    fuzz_expect(std::strlen(text.get()) == 2 * size, "hex text has two digits a byte");
    fuzz_expect(is_hex(text.get(), text.get() + 2 * size), "hex text is all digits");
    auto bytes = block(size);
    fuzz_expect(hex_decode(text.get(), 2 * size, bytes.get()), "hex text decodes");
    fuzz_expect(std::memcmp(bytes.get(), data, size) == 0, "hex decodes to the bytes");

    char const* const as_text = reinterpret_cast<char const*>(data);
    auto strict = block(size / 2);
    auto lenient = block((size + 1) / 2);
    bool const strict_ok = hex_decode(as_text, size, strict.get());
    bool const lenient_ok = hex_decode_lenient(as_text, size, lenient.get());
    fuzz_expect(strict_ok == (size % 2 == 0 && is_hex(as_text, as_text + size)), "strict decoding takes hex alone");
    fuzz_expect(lenient_ok == is_hex(as_text, as_text + size), "lenient decoding takes any count of digits");
    if (strict_ok) fuzz_expect(std::memcmp(strict.get(), lenient.get(), size / 2) == 0, "both decodings agree");
    for (size_t const digits : {size_t(40), size_t(64)}) {
        if (size < digits) continue;
        auto fixed = block(digits / 2);
        bool const ok = digits == 40 ? hex40_decode(as_text, fixed.get()) : hex64_decode(as_text, fixed.get());
        fuzz_expect(ok == is_hex(as_text, as_text + digits), "fixed-length decoding takes hex alone");
        auto general = block(digits / 2);
        if (ok) {
            hex_decode(as_text, digits, general.get());
            fuzz_expect(std::memcmp(fixed.get(), general.get(), digits / 2) == 0, "fixed-length decoding agrees");
        }
    }
}

int expected_length(uint32_t v) { return v < 0x80 ? 1 : v < 0x4000 ? 2 : v < 0x200000 ? 3 : v < 0x10000000 ? 4 : 5; }

// What a first byte says the encoding's length is.
int length_of_lead(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xC0 ? 2 : lead < 0xE0 ? 3 : lead < 0xF0 ? 4 : 5;
}

void check_varints(unsigned char const* data, size_t size) {
    for (size_t at = 0; at + 4 <= size; at += 4) {
        uint32_t v;
        std::memcpy(&v, data + at, 4);
        v >>= data[at] % 32;  // every length, not mostly five-byte ones
        int const n = expected_length(v);
        unsigned char scratch[5];
        fuzz_expect(write_prefix_varint(v, scratch) == n, "a varint has the length of its range");
        auto forward = block(size_t(n));
        std::memcpy(forward.get(), scratch, size_t(n));
        uint32_t got = ~v;
        fuzz_expect(read_prefix_varint(forward.get(), &got) == n && got == v, "a varint reads back");
        fuzz_expect(length_of_lead(forward[0]) == n, "the first byte tells the length");

        auto backward = block(size_t(n));
        fuzz_expect(write_prefix_varint_backward(backward.get() + n, v) == n, "a backward varint has its length");
        got = ~v;
        fuzz_expect(read_prefix_varint_backward(backward.get() + n, &got) == n && got == v,
                    "a backward varint reads back");
        // A slot reserved at any length that holds the value.
        for (int slot = n; slot <= 5; ++slot) {
            auto sized = block(size_t(slot));
            write_prefix_varint_backward_sized(sized.get() + slot, v, slot);
            got = ~v;
            fuzz_expect(read_prefix_varint_backward(sized.get() + slot, &got) == slot && got == v,
                        "a sized slot reads back");
        }
    }
    // Arbitrary bytes as a forward varint, in the block its first byte asks for.
    if (size > 0) {
        int const n = length_of_lead(data[0]);
        if (size_t(n) <= size) {
            auto bytes = block(size_t(n));
            std::memcpy(bytes.get(), data, size_t(n));
            uint32_t got;
            fuzz_expect(read_prefix_varint(bytes.get(), &got) == n, "a varint is read to its length");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    check_base64(data, size);
    check_hex(data, size);
    check_varints(data, size);
    return 0;
}
