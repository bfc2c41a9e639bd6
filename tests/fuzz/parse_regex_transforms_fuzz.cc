// Reads arbitrary code points as a list of regex transforms and runs every
// transform read over the same text: no crash, no exception, an error only
// with a message, and every replace a result.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tandril/text/uregex/regex_transforms.h"
#include "tests/fuzz/fuzz_code_points.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::u32string const text = fuzz_code_points(data, size);
    std::vector<regex_transform> transforms;
    std::optional<std::string> const error = parse_regex_transforms(text, &transforms);
    if (error && error->empty()) __builtin_trap();
    for (regex_transform const& t : transforms) {
        if (t.regex.empty()) __builtin_trap();
        result<std::u32string> const out = uregex::replace(t.regex, text, t.format, t.flags);
        if (!out.ok() && out.error().message.empty()) __builtin_trap();
    }
    return 0;
}
