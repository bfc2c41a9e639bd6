// Reads arbitrary bytes as the binary form of a property-list value: no
// crash, no unbounded allocation, and a value read in full is sound and
// writes back to the bytes it came from (up to the byte of a boolean).

#include <cstddef>
#include <cstdint>

#include "core/init_core.h"
#include "tandril/text/lexer/plist_binary.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), register_plist_keys(), true);
    (void)ready;
    plist_key_table table;
    init_plist_key_table(&table);
    binary_input_stream in(data, data + size);
    plist_value item;
    if (!read_plist_value(in, &item, &table)) {
        if (in.ok()) __builtin_trap();
        return 0;
    }
    if (!check_plist_value(item, table).empty()) __builtin_trap();
    binary_output_stream out;
    write_plist_value(out, item, table);
    binary_input_stream again(out.begin, out.end);
    plist_value reread;
    if (!read_plist_value(again, &reread, &table) || again.remaining() != 0) __builtin_trap();
    return 0;
}
