// Reads arbitrary bytes as a syntax file's YAML: no crash, no sanitizer
// report, bounded memory, and every failure a parse_error with a message.
// The "%YAML" line is added in front unless the input starts with "%", so
// that most inputs reach the parser.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/init_core.h"
#include "tandril/text/lexer/parse_yaml.h"

namespace {

// Nesting depth of a value, counted without recursion's own limits in mind:
// the reader caps it at 512.
int depth_of(value const& v) {
    int deepest = 0;
    if (v.kind() == vkARRAY) {
        for (value const& element : v.as_array()) deepest = std::max(deepest, depth_of(element));
        return deepest + 1;
    }
    if (v.kind() == vkOBJECT) {
        for (auto const& member : v.as_object()) deepest = std::max(deepest, depth_of(member.second));
        return deepest + 1;
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    std::string text(reinterpret_cast<char const*>(data), size);
    if (text.empty() || text[0] != '%') text = "%YAML 1.2\n---\n" + text;
    parse_result<value> parsed = parse_yaml(text);
    if (!parsed.ok()) {
        if (parsed.error().message.empty() || !parsed.error().file.empty()) __builtin_trap();
        return 0;
    }
    if (depth_of(parsed.value()) > 512) __builtin_trap();
    return 0;
}
