/*
 * Collects all matches first and touches the selection only once there is something to select. An
 * invalid pattern and an empty result both return early with a status message, before the edit
 * scope is opened.
 */
#include "tandril/text/view/find_all_and_select.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/find_in_buffer.h"
#include "tandril/text/view/find_pattern.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/status_message.h"

bool find_all_and_select(TextBufferView& view, SelectionSet const& within, std::u32string const& text,
                         uint32_t options) {
    clear_status_message();
    uint32_t flags = 0;
    std::u32string const pattern = find_pattern_for_options(text, options, &flags);
    TextBuffer const& buffer = *view.buffer;
    // An empty `within` means the whole buffer, not a search in nothing.
    result<SelectionSet> found = within.empty() ? buffer.find_all(pattern, flags, nullptr, nullptr)
                                                : buffer.find_all_within(pattern, flags, within, nullptr, nullptr);
    if (!found.ok()) {
        set_status_message(found.error().message);
        return false;
    }
    SelectionSet& matches = found.value();
    if (matches.empty()) {
        set_status_message(unable_to_find_message(pattern, !within.empty()));
        return false;
    }
    edit_scope edit(view, "");
    // Counted before the move, after which `matches` can no longer be relied on; the scrolling
    // below reads the view's selection for the same reason.
    size_t const count = matches.size();
    view.edit_selection() = std::move(matches);
    set_status_message(count == 1 ? std::string("Found 1 match") : "Found " + std::to_string(count) + " matches");
    show_selection(view, view.selection(), show_centered | show_animated);
    return true;
}
