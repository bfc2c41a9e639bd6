#include "tandril/text/view/snippet_field_number.h"

uint32_t snippet_field_number(std::u32string const& name) {
    constexpr uint64_t largest = snippet_final_caret - 1;
    uint64_t value = 0;
    for (char32_t c : name) {
        value = value * 10 + (c - U'0');
        // Past this no digit can bring it back below the limit.
        if (value > largest) return largest;
    }
    return value == 0 ? snippet_final_caret : static_cast<uint32_t>(value);
}
