#pragma once
// A view whose row tracker hears the buffer's edits, as the text control's
// does.

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/view/changed_rows.h"
#include "tests/tandril/text/view/view_drawing_fixture.h"

namespace renderer_testing {

struct tracked_view : view_drawing_testing::drawing_view {
    explicit tracked_view(std::string const& text) : drawing_view(text) {
        buffer->add_edit_listener(this, [this](std::vector<text_change> const& changes) { rows.add_changes(changes); });
    }
    ~tracked_view() { buffer->remove_listeners(this); }
    // Types `text` at `at` with the caret, which ends after its first character.
    void type_at(int64_t at, std::string const& text) {
        select({SelectionRegion(at, at)});
        buffer->insert(at, view_drawing_testing::u32(text), true, false);
        select({SelectionRegion(at + 1, at + 1)});
    }

    changed_rows rows{false};
};

}  // namespace renderer_testing
