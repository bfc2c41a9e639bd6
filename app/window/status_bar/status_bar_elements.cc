/*
 * Each text is worked out from the followed view's buffer whenever it is asked for, with nothing
 * cached, and is empty when there is no view. The watch_view methods register the element itself
 * as the key of each listener, and the base class removes the listeners by that key when the sheet
 * changes or the element dies. The callbacks capture the element, so they must not outlive it.
 */
#include "app/window/status_bar/status_bar_elements.h"

#include <cstdio>

#include "core/line_ending.h"
#include "core/text_encoding.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

std::string spell_check_element::text() const {
    SP<TextBufferView> const v = view();
    // Without dictionaries a count would mean nothing, so the element hides. With them a count of
    // 0 still shows, as "0 misspelled words".
    if (!v || !v->buffer->has_dictionaries()) return std::string();
    int64_t const n = v->buffer->misspelled_count();
    char formatted[64];
    std::snprintf(formatted, sizeof formatted, n == 1 ? "%lld misspelled word" : "%lld misspelled words",
                  static_cast<long long>(n));
    return formatted;
}

void spell_check_element::watch_view(TextBufferView& view) {
    view.buffer->add_modified_listener(this, [this] { notify(); });
    view.buffer->add_info_listener(this, [this] { notify(); });
    view.add_settings_listener(this, [this] { notify(); });
}

std::string encoding_element::text() const {
    SP<TextBufferView> const v = view();
    if (!v) return std::string();
    text_encoding code = v->buffer->encoding();
    // Falls back from the buffer's own encoding to its default and then to UTF-8, so the undefined
    // code is never looked up by name.
    if (code == encoding_undefined) code = v->buffer->default_encoding();
    if (code == encoding_undefined) code = encoding_utf8;
    return encoding_name(code).str();
}

void encoding_element::watch_view(TextBufferView& view) {
    view.buffer->add_info_listener(this, [this] { notify(); });
}

std::string line_ending_element::text() const {
    SP<TextBufferView> const v = view();
    if (!v) return std::string();
    return line_ending_description(v->buffer->line_endings()).str();
}

void line_ending_element::watch_view(TextBufferView& view) {
    view.buffer->add_info_listener(this, [this] { notify(); });
}

std::string indentation_element::text() const {
    SP<TextBufferView> const v = view();
    if (!v) return std::string();
    char formatted[64];
    // A tab size of 4 reads "Spaces: 4" when tabs are translated to spaces, otherwise "Tab Size:
    // 4".
    std::snprintf(formatted, sizeof formatted, v->buffer->translate_tabs_to_spaces() ? "Spaces: %d" : "Tab Size: %d",
                  static_cast<int>(v->buffer->tab_size()));
    return formatted;
}

void indentation_element::watch_view(TextBufferView& view) {
    view.add_settings_listener(this, [this] { notify(); });
}

std::string syntax_element::text() const {
    SP<TextBufferView> const v = view();
    if (!v) return std::string();
    return v->buffer->syntax_name().str();
}

void syntax_element::watch_view(TextBufferView& view) {
    view.add_settings_listener(this, [this] { notify(); });
}

std::vector<view_status_bar_element*> make_status_bar_elements() {
    // The order here sets the columns: index 1, the encoding, lands in column 4 + 1 = 5.
    return {new spell_check_element(), new encoding_element(), new line_ending_element(), new indentation_element(),
            new syntax_element()};
}
