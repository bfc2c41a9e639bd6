// The code-page bitmap answers exactly as can_encode does, for every code
// page and every BMP character and a few beyond.

#include "tandril/text/token/writable_characters.h"

#include <gtest/gtest.h>

TEST(writable_characters, agrees_with_can_encode_everywhere) {
    for (text_encoding code = 0; code < text_encoding_count; ++code) {
        if (code != 0 && code < encoding_hexadecimal) {
            writable_characters const writable(code);
            int mismatches = 0;
            for (char32_t cp = 0; cp < 0x10010; ++cp)
                if (writable.contains(cp) != can_encode(code, cp) && ++mismatches < 5)
                    ADD_FAILURE() << "code " << code << " U+" << std::hex << unsigned(cp);
            EXPECT_TRUE(writable.contains(0));
            EXPECT_FALSE(writable.contains(0xFFFD));
            EXPECT_FALSE(writable.contains(0x110000));
        } else {
            // Not a code page: nothing.
            EXPECT_FALSE(writable_characters(code).contains(U'a'));
        }
    }
}
