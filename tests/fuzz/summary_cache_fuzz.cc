// Decodes arbitrary summary-cache payloads, as a damaged cache file would
// hand them over: no crash, no claim allocated before it is checked, and
// whatever decodes encodes back to a payload that decodes the same.

#include <cstddef>
#include <cstdint>

#include "tandril/text/syntax/syntax_summary.h"
#include "tests/fuzz/fuzz_expect.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    char const* const begin = reinterpret_cast<char const*>(data);
    auto decoded = decode_summary_cache(substring(begin, begin + size));
    if (!decoded) return 0;
    std::string const again = encode_summary_cache(*decoded);
    auto redecoded = decode_summary_cache(again);
    fuzz_expect(redecoded.has_value(), "an encoded payload decodes");
    fuzz_expect(redecoded->paths == decoded->paths && redecoded->mtimes == decoded->mtimes &&
                    redecoded->summaries == decoded->summaries,
                "a payload decodes to what was encoded");
    fuzz_expect(again.size() == size, "decoding takes every byte, so the payload's size comes back");
    return 0;
}
