// Rewrites arbitrary settings texts in place to hold a new value: the
// output always parses, to that value (doubles to the 12 digits written),
// whatever the old text held.
//
// Input: the old text, a NUL byte, then the new value as JSON (inputs whose
// value part does not parse are skipped).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/json_reader.h"
#include "core/json_rewriter.h"
#include "core/string_buffer.h"
#include "core/value.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/fuzz/same_value.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    char const* const begin = reinterpret_cast<char const*>(data);
    char const* const end = begin + size;
    char const* const split = static_cast<char const*>(std::memchr(begin, 0, size));
    if (!split) return 0;
    value wanted;
    if (!parse_value(substring(split + 1, end), &wanted, nullptr, nullptr, nullptr)) return 0;

    for (line_ending fallback : {line_ending::LF, line_ending::CRLF}) {
        string_buffer out;
        write_update_value_in_place(wanted, substring(begin, split), &out, fallback);
        substring const written(out.data, out.data + out.length);
        fuzz_expect(written.length() > 0 && (written.end[-1] == '\n' || written.end[-1] == '\r'),
                    "the output ends with a line break");
        value got;
        fuzz_expect(parse_value(written, &got, nullptr, nullptr, nullptr), "the output parses");
        fuzz_expect(same_value(got, wanted), "the output holds the new value");

        // The output is a settings text too: rewriting it works the same way.
        string_buffer again;
        write_update_value_in_place(wanted, written, &again, fallback);
        value twice;
        fuzz_expect(parse_value(substring(again.data, again.data + again.length), &twice, nullptr, nullptr, nullptr) &&
                        same_value(twice, wanted),
                    "rewriting the output keeps the value");
    }
    return 0;
}
