#include "tandril/text/view/snippet_field_walking.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/scrolling.h"

namespace {

// Moves one field at a time in the direction until the selection changes
// or no field is left that way.
template <typename step_function, typename more_function>
void walk(TextBufferView& view, step_function step, more_function more) {
    TextBufferSelection& state = *view.view_selection;
    SelectionSet const before = state.selection;
    do {
        step(state.edit_snippet_fields());
        state.snippet_fields.mark_current(state.tracked_points);
        state.select_current_field();
    } while (state.selection == before && more(view));
}

}  // namespace

bool has_next_field(TextBufferView const& view) {
    SnippetFields const& fields = view.view_selection->snippet_fields;
    return static_cast<size_t>(fields.current()) + 1 < fields.fields().size();
}

bool has_prev_field(TextBufferView const& view) { return view.view_selection->snippet_fields.current() != 0; }

void next_field(TextBufferView& view) {
    if (has_next_field(view)) {
        walk(view, [](SnippetFields& fields) { fields.next_field(); }, has_next_field);
        if (!view.selection().empty()) show_region(view, view.selection().regions().back(), show_centered | show_animated);
    }
    if (!has_next_field(view)) clear_fields(view);
}

void prev_field(TextBufferView& view) {
    if (!has_prev_field(view)) return;
    walk(view, [](SnippetFields& fields) { fields.previous_field(); }, has_prev_field);
    if (!view.selection().empty()) show_region(view, view.selection().regions().back(), show_centered | show_animated);
}

void clear_fields(TextBufferView& view) { view.view_selection->clear_fields(); }
