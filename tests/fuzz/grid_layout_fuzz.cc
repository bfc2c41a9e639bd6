// Reads arbitrary JSON as a window's pane layout: whatever the value says,
// the layout stays sound (a damaged one is refused), and a layout reads
// back what it writes.

#include <cstddef>
#include <cstdint>

#include "core/init_core.h"
#include "core/json_reader.h"
#include "tests/fuzz/fuzz_expect.h"
#include "ui/panes/grid_layout.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    char const* const begin = reinterpret_cast<char const*>(data);
    value v;
    if (!parse_value(substring(begin, begin + size), &v, nullptr, nullptr, nullptr)) return 0;
    grid_layout layout;
    layout.from_value(v);
    fuzz_expect(check_grid_layout(layout).empty(), "a read layout is sound");
    grid_layout again;
    again.from_value(layout.to_value());
    fuzz_expect(again == layout, "a layout reads back what it writes");
    return 0;
}
