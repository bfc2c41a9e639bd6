// Reads an arbitrary state object into a window's sheet list, of as many
// groups as its "layout" has cells (one to four by the input's size when it
// has none that reads): the groups' invariants hold after it, and the state
// the window then writes reads back into a fresh window that writes the
// same object.

#include <cstddef>
#include <cstdint>

#include "app/window/sheets/check_group_invariants.h"
#include "app/window/state/sheet_groups_state.h"
#include "app/window/state/state_values.h"
#include "tests/app/window/state/state_sheet.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/fuzz/fuzz_json_input.h"
#include "ui/panes/grid_layout.h"

namespace {

value loaded_and_written(value const& state, int32_t groups) {
    SP<sheet_list> list(new sheet_list(nullptr, nullptr));
    list->set_group_count(groups);
    state_test::state_maker maker(list.get());
    sheet_session_reader const reader = state_test::reader_for(state);
    restored_groups restored = read_sheet_groups(state, groups, maker, reader);
    fuzz_expect(restored.buffer_order.size() == reader.buffers.size(), "every buffer is filled once");
    insert_restored_groups(state, std::move(restored), *list, maker);
    fuzz_expect(check_sheet_list_invariants(*list).empty(), "the groups' invariants hold after a read");
    for (int32_t k = 0; k < groups; ++k) fuzz_expect(list->group_at(k)->tab_count() > 0, "no group is left empty");

    sheet_session_writer writer;
    value_map written;
    write_sheet_groups(*list, writer, &written);
    return value(std::move(written));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    value state;
    if (!parse_fuzz_input(data, size, &state)) return 0;
    int32_t groups = int32_t(1 + size % 4);
    value const* layout_value = nullptr;
    if (state.get_object_member("layout", &layout_value)) {
        grid_layout layout;
        layout.from_value(*layout_value);
        fuzz_expect(check_grid_layout(layout).empty(), "a layout read is sound");
        if (layout.cells.size() <= 64) groups = int32_t(layout.cells.size());
    }
    value const first = loaded_and_written(state, groups);
    fuzz_expect(loaded_and_written(first, groups) == first, "a written state reads back to the same object");

    double width = 0;
    if (read_side_bar_width(state, 1 + double(size % 3), &width)) {
        fuzz_expect(width >= 50 && width <= 8192, "the side bar width is in range");
    }
    (void)read_project_path(state, "/w/a.corvane-workspace");
    return 0;
}
