// Reads arbitrary bytes as an XML property list: no crash, no sanitizer
// report, every failure a parse_error with a message, every value sound.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/init_core.h"
#include "tandril/text/lexer/parse_plist_xml.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), register_plist_keys(), true);
    (void)ready;
    std::string text(reinterpret_cast<char const*>(data), size);
    plist_key_table table;
    init_plist_key_table(&table);
    plist_result read = parse_plist_xml("Packages/F/f.plist", text.data(), &table);
    if (!read.ok()) {
        if (read.error().message.empty()) __builtin_trap();
        return 0;
    }
    if (!check_plist_value(read.value(), table).empty()) __builtin_trap();
    return 0;
}
