#pragma once
// Running the decoders over a whole byte string or over pieces of it, the way
// the file reader feeds them, for the decoder and encoder tests.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tandril/text/token/encoding/decode_text.h"

namespace decoding_helpers {

struct decoded {
    std::u32string text;
    int status = decode_ok;  // the last non-zero status of any call
    text_encoding encoding = 0;
};

// Decodes `bytes` in pieces that end at the offsets in `cuts` (ascending,
// each at most bytes.size()); bytes a call leaves unconsumed go in front of
// the next piece. No cuts decodes the bytes in one final call.
inline decoded decode_pieces(text_encoding code, std::string const& bytes, std::vector<size_t> const& cuts = {},
                             text_encoding fallback = 0, bool lenient = true) {
    decoded result;
    result.encoding = code;
    std::string carry;
    size_t start = 0;
    for (size_t piece = 0; piece <= cuts.size(); ++piece) {
        bool const final = piece == cuts.size();
        size_t const end = final ? bytes.size() : cuts[piece];
        std::string buffer = carry + bytes.substr(start, end - start);
        start = end;
        std::u32string out(3 * buffer.size() + 64, U'\0');
        char const* in = buffer.data();
        char32_t* o = out.data();
        int const status = decode_text(&result.encoding, fallback, lenient, &in, buffer.data() + buffer.size(), &o,
                                       out.size(), final);
        if (status != decode_ok) result.status = status;
        result.text.append(out.data(), o);
        carry.assign(in, static_cast<size_t>(buffer.data() + buffer.size() - in));
    }
    if (!carry.empty()) result.status = -1;  // the final call must consume everything
    return result;
}

// Up to `max_cuts` random cut points, sorted.
inline std::vector<size_t> random_cuts(std::mt19937& rng, size_t size, int max_cuts) {
    std::vector<size_t> cuts;
    int const n = static_cast<int>(rng() % static_cast<unsigned>(max_cuts + 1));
    for (int i = 0; i < n; ++i) cuts.push_back(size == 0 ? 0 : rng() % (size + 1));
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

// Hex code points for messages: "41 e9 1f600".
inline std::string describe(std::u32string const& text) {
    std::string out;
    char buf[16];
    for (char32_t c : text) {
        std::snprintf(buf, sizeof buf, "%x ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

}  // namespace decoding_helpers
