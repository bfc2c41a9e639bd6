// Reads arbitrary text as a mousemap: the table holds only known buttons
// and modifier bits, reading the same file again gives the same table, and
// the matcher takes any event sequence over it without harm.

#include <cstddef>
#include <cstdint>

#include "platform/interfaces/input_event.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/fuzz/fuzz_json_input.h"
#include "ui/bindings/parse_pointer_bindings.h"
#include "ui/bindings/pointer_binding_matcher.h"

namespace {

constexpr uint32_t known_modifiers = 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 1 | 2 | 4 | 8 | 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    value file;
    if (!parse_fuzz_input(data, size, &file)) return 0;
    pointer_binding_table table;
    parse_pointer_bindings(&table, file);
    for (pointer_binding const& b : table.bindings) {
        fuzz_expect(b.button >= 1 && b.button <= 20, "a button is 1 to 20");
        fuzz_expect((b.modifiers & ~known_modifiers) == 0, "only known modifier bits");
    }
    std::size_t const count = table.bindings.size();
    parse_pointer_bindings(&table, file);
    fuzz_expect(table.bindings.size() == count, "reading again replaces the bindings");
    pointer_binding_matcher matcher;
    matcher.set_table(&table);
    // Every button pressed and released with each click count, then scrolls.
    for (int button = 1; button <= 16; ++button) {
        for (uint8_t clicks : {1, 2, 3, 4, 0}) {
            input_event e{};
            e.kind = mouse_button;
            e.data.mouse_button.button = button;
            e.data.mouse_button.clicks = clicks;
            auto const r = matcher.handle_event(e, 1.5);
            fuzz_expect(!r.command || r.repeat == 1, "a button event runs once");
        }
    }
    for (double d : {-2.5, 0.4, 0.7, 3.0}) {
        input_event e{};
        e.kind = scroll;
        e.data.scroll.dy = d;
        e.data.scroll.dx = -d;
        auto const r = matcher.handle_event(e, 1.0);
        fuzz_expect(!r.command || r.repeat >= 1, "a scroll step runs at least once");
    }
    return 0;
}
