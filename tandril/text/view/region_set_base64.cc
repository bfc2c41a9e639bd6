#include "tandril/text/view/region_set_base64.h"

#include <vector>

#include "core/base64.h"
#include "core/binary_stream.h"

std::string region_set_to_base64(SelectionSet const& set) {
    binary_output_stream bytes;
    bytes.reserve(4 + 24 * static_cast<unsigned long>(set.size()));
    bytes << set;
    size_t const n = static_cast<size_t>(bytes.end - bytes.begin);
    // The encoder writes a terminating NUL after the characters.
    std::string text(base64_encoded_size(n) + 1, '\0');
    base64_encode(bytes.begin, n, text.data(), false);
    text.pop_back();
    return text;
}

bool region_set_from_base64(substring text, SelectionSet* out) {
    std::vector<char> bytes(base64_decoded_size(text.length()));
    if (!base64_decode(text.begin, text.length(), bytes.data(), false)) return false;
    binary_input_stream in(bytes.data(), bytes.data() + bytes.size());
    in >> *out;
    return in.ok() && in.remaining() == 0;
}
