// Reads arbitrary text as a keymap: whatever the file, the table holds only
// well-formed bindings, no two of them with the same keys and conditions,
// the shown binding of each command is one of that command, and combining
// the table into another changes nothing.

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_expect.h"
#include "tests/fuzz/fuzz_json_input.h"
#include "ui/bindings/parse_key_bindings.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    value file;
    if (!parse_fuzz_input(data, size, &file)) return 0;
    key_binding_table table;
    parse_key_bindings(file, &table);
    auto const& all = table.bindings();
    for (std::size_t i = 0; i < all.size(); ++i) {
        key_binding const& b = all[i];
        fuzz_expect(!b.keys.empty() && b.keys.size() <= 16, "a binding has 1 to 16 keys");
        for (key_spec const& k : b.keys) {
            bool const key_entry = k.key != 0 && k.character == 0;
            bool const character_entry = k.key == 0 && k.modifiers == 0;
            fuzz_expect(key_entry || character_entry, "a key is a key entry or a character entry");
        }
        key_binding const* shown = table.find_binding_for_command(b.command);
        fuzz_expect(shown && shown->command == b.command, "the shown binding is one of the command");
    }
    fuzz_expect(check_key_binding_table(table).empty(), "the table's invariants hold");
    key_binding_table combined;
    combined.add_all(table);
    combined.add_all(table);
    fuzz_expect(combined.bindings().size() == all.size(), "adding the same bindings again replaces them");
    fuzz_expect(check_key_binding_table(combined).empty(), "the combined table's invariants hold");
    return 0;
}
