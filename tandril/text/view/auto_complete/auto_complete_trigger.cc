/*
 * Decides, for each typed character, whether an existing completion list closes and whether a
 * delayed request is due. typing_trigger_for first applies the refusals, then settles the ordinary
 * offer from the scope, the text around the caret and the settings, and last lets an
 * "auto_complete_triggers" entry override that answer. Its result goes to typing_request_flags,
 * which turns it into the flags of the request. Nothing is kept between calls: settings, selection
 * and buffer are read afresh through the view.
 */
#include "tandril/text/view/auto_complete/auto_complete_trigger.h"

#include <algorithm>
#include <string>

#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_complete/auto_complete_handler.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/snippet_field_walking.h"

namespace {

bool is_white_space(char32_t c) { return c == 0 || c == '\t' || c == '\n' || c == ' '; }
bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

// NUL is kept out of the search because is_white_space already covers it.
bool is_word_separator(TextBufferView const& view, char32_t c) {
    return c != 0 && view.buffer->word_separators().find(c) != std::u32string::npos;
}

// A number not stored as an integer is cut towards zero, so 49.9 reads as 49; a missing or
// non-numeric setting gives the fallback.
int64_t int_view_setting(TextBufferView const& view, substring key, int64_t fallback) {
    value const* v = view.get_settings()->get(key);
    if (!v || !v->is_number()) return fallback;
    return v->kind() == vkINT ? v->as_int() : static_cast<int64_t>(v->as_double());
}

// A caret at the end of a line that the scope's "cancelCompletion" matches.
bool line_cancels_completion(TextBufferView& view, int64_t caret) {
    // Past this test the caret is at the line end, so the text up to it is the whole line.
    if (line_end(view, caret) != caret) return false;
    std::u32string const line = view.buffer->substr({line_begin(view, caret), caret});
    return view.buffer->indentation_rules().cancels_completion(line, view.buffer->scope_name_at(caret));
}

}  // namespace

bool ends_completion_word(TextBufferView const& view, char32_t c) {
    return is_white_space(c) || is_word_separator(view, c);
}

bool auto_complete_selector_matches(TextBufferView& view, int64_t caret) {
    value const* selector = view.get_settings()->get("auto_complete_selector");
    if (!selector || selector->kind() != vkSTRING) return false;
    // The scope is read at the character before the caret; at the start of the buffer the position
    // stays at 0 instead of going negative.
    return view.buffer->match_selector(std::max<int64_t>(caret - 1, 0), selector->as_string());
}

// The first entry that passes its tests decides. A member that cannot be read skips its test, so
// an entry with none of the three fires for whatever was typed.
bool auto_complete_trigger_fires(TextBufferView& view, char32_t typed, int64_t caret, bool right_side_empty) {
    value const* triggers = view.get_settings()->get("auto_complete_triggers");
    if (!triggers || triggers->kind() != vkARRAY) return false;
    for (value const& entry : triggers->as_array()) {
        if (entry.kind() != vkOBJECT) continue;
        std::string characters;
        if (entry.get_member("characters", &characters) &&
            convert_utf8_to_utf32(characters).find(typed) == std::u32string::npos)
            continue;
        std::string selector;
        if (entry.get_member("selector", &selector) &&
            !view.buffer->match_selector(std::max<int64_t>(caret - 1, 0), selector))
            continue;
        bool rhs_empty = false;
        if (entry.get_member("rhs_empty", &rhs_empty) && rhs_empty && !right_side_empty) continue;
        return true;
    }
    return false;
}

typing_trigger typing_trigger_for(TextBufferView& view, char32_t typed, bool list_exists, bool list_active) {
    typing_trigger trigger;
    TextBuffer& buffer = *view.buffer;
    SelectionSet const& selection = view.selection();
    if (buffer.read_only || buffer.is_loading() || selection.empty()) return trigger;
    if (bool_view_setting(view, "command_mode", false)) return trigger;
    if (typed != '\t' && typed != '\n' && typed < ' ') return trigger;

    // Set before the "auto_complete" and size checks, so the early returns below still close the
    // list.
    if ((typed == '\t' || typed == '\n' || typed == ' ') && list_exists) trigger.hide_list = true;

    if (!bool_view_setting(view, "auto_complete", true)) return trigger;
    if (buffer.size() >= int_view_setting(view, "auto_complete_size_limit", 1048576)) return trigger;
    for (SelectionRegion const& region : selection)
        if (!region.empty()) return trigger;
    // An active list that stays open gets no second request.
    if (list_active && !trigger.hide_list) return trigger;

    int64_t const caret = selection[selection.size() - 1].b;
    bool const separator = typed == '\t' || typed == ' ' || is_digit(typed) || is_word_separator(view, typed);
    // With '.' among the separators, typing it is likely, while a digit, tab or space is a
    // separator that never is.
    bool const likely = separator && bool_view_setting(view, "auto_complete_when_likely", true) &&
                        !is_white_space(typed) && !is_digit(typed);
    bool const right_side_empty = ends_completion_word(view, buffer.char_at(caret));

    bool offer = (!separator || likely) && auto_complete_selector_matches(view, caret) && right_side_empty;
    // While a snippet field is still ahead and Tab commits, completions are held back unless
    // "auto_complete_with_fields" allows them.
    if (offer && has_next_field(view) && bool_view_setting(view, "auto_complete_commit_on_tab", false) &&
        !bool_view_setting(view, "auto_complete_with_fields", false))
        offer = false;
    if (offer && line_cancels_completion(view, caret)) offer = false;
    trigger.likely = offer && likely;
    // Runs even when the offer was refused above, and clears likely so the request gets neither
    // the longer delay nor the likely flag.
    if (auto_complete_trigger_fires(view, typed, caret, right_side_empty)) {
        offer = true;
        trigger.triggered = true;
        trigger.likely = false;
    }
    if (!offer) return trigger;

    trigger.offer = true;
    int64_t const delay = int_view_setting(view, "auto_complete_delay", 50) + (trigger.likely ? 200 : 0);
    // With the default of 50 a likely offer waits 250 ms; a setting of 0 waits 10, and 900 on a
    // likely offer is cut from 1100 to 1000.
    trigger.delay_ms = static_cast<int>(std::clamp<int64_t>(delay, 10, 1000));
    return trigger;
}

uint32_t typing_request_flags(TextBufferView const& view, typing_trigger const& trigger) {
    uint32_t flags = 0;
    if (trigger.likely) flags |= auto_complete_likely;
    if (!trigger.triggered) flags |= auto_complete_mini;
    if (bool_view_setting(view, "auto_complete_include_snippets_when_typing", false))
        flags |= auto_complete_include_snippets;
    return flags;
}
