// Arbitrary bytes as a reflog: either every non-empty line parses on its
// own, or the whole log is empty.

#include <cstddef>
#include <cstdint>

#include "core/init_core.h"
#include "tests/fuzz/fuzz_expect.h"
#include "zgit/refs/reflog.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    // The first byte chooses the object format and the log starts at the second, so an empty input
    // has neither.
    if (size == 0) return 0;
    string_pool pool;
    char const* begin = reinterpret_cast<char const*>(data);
    auto const format = data[0] & 1 ? zgit::object_format::sha256 : zgit::object_format::sha1;
    substring const text(begin + 1, begin + size);
    auto const entries = zgit::parse_reflog(text, &pool, format);
    size_t lines = 0;
    bool all_parse = true;
    for (char const* at = text.begin; at < text.end;) {
        char const* end = substring(at, text.end).find('\n');
        if (!end) end = text.end;
        // Empty lines are skipped, not counted as failures: "a\n\nb" has two lines to parse.
        if (end > at) {
            ++lines;
            all_parse = all_parse && zgit::parse_reflog_line(substring(at, end), &pool, format).has_value();
        }
        at = end + 1;
    }
    fuzz_expect(all_parse ? entries.size() == lines : entries.empty(), "all lines or nothing");
    return 0;
}
