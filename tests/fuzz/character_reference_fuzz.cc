// Decodes arbitrary bytes as a character reference name with its
// terminator: nothing is read past the name, and a result is one UTF-8
// character of 1 to 4 bytes, never a surrogate or NUL.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/utf_conversions.h"
#include "html/character_reference.h"
#include "tests/fuzz/fuzz_expect.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    // A copy of exactly the input, so that a read past it is caught.
    std::vector<char> const name(data, data + size);
    memory_arena arena;
    char const* text = minihtml::decode_character_reference(&arena, substring(name.data(), name.data() + size));
    if (!text) return 0;
    size_t const n = std::strlen(text);
    fuzz_expect(n >= 1 && n <= 4, "a reference is one UTF-8 character");
    unsigned char const lead = static_cast<unsigned char>(text[0]);
    size_t const expected = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    fuzz_expect(n == expected, "the lead byte gives the length");
    if (n == 3) fuzz_expect(!(lead == 0xed && static_cast<unsigned char>(text[1]) >= 0xa0), "no surrogates");
    return 0;
}
