/*
 * Joins the selection into one text, puts it on the chosen clipboard beside a record of how it was
 * taken, and for a cut erases the source. Whether every region is empty decides the path: if so,
 * whole lines are copied and cut, otherwise just the selected text. Text and record are both built
 * before the cut, since they read the buffer as it was.
 */
#include "tandril/text/view/copy_to_clipboard.h"

#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/clipboard_extra_record.h"
#include "tandril/text/view/commands/command_status.h"
#include "tandril/text/view/erase_selection.h"
#include "tandril/text/view/expand_to_lines.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/selection_helpers.h"
#include "tandril/text/view/syntax_setting.h"

namespace {

// Each caret's line without its newline; carets sharing a line give one.
SelectionSet caret_lines(TextBufferView const& view, SelectionSet const& carets) {
    SelectionSet lines;
    for (SelectionRegion const& caret : carets) lines.add(line_region(view, caret));
    return lines;
}

std::u32string joined_text(TextBuffer const& buffer, SelectionSet const& regions, bool whole_lines) {
    std::u32string text;
    for (SelectionRegion const& region : regions) {
        // A caret among non-empty regions adds neither text nor a separator.
        if (region.empty()) continue;
        if (!text.empty()) text += U'\n';
        text += buffer.substr(region);
    }
    // A whole-line copy ends in a newline, so a lone caret on an empty line still copies one
    // character.
    if (whole_lines && (text.empty() || text.back() != U'\n')) text += U'\n';
    return text;
}

// The spaces and tabs before a single region on its line; empty when
// anything else stands there or there are several regions.
std::string indentation_before(TextBufferView const& view, SelectionSet const& selection) {
    if (selection.size() != 1) return {};
    int64_t const start = selection[0].begin();
    std::u32string const before = view.buffer->substr(SelectionRegion(line_begin(view, start), start));
    if (before.find_first_not_of(U" \t") != std::u32string::npos) return {};
    return convert_utf32_to_utf8(before);
}

}  // namespace

std::string character_count_text(int64_t count) {
    return std::to_string(count) + (count == 1 ? " character" : " characters");
}

int64_t copy_to_clipboard(TextBufferView& view, px_clipboard_kind kind, bool cut) {
    keep_selection_in_text(view);
    SelectionSet const selection = view.selection();
    if (selection.empty()) return 0;
    bool whole_lines = true;
    // Starts true and drops to false at the first non-empty region, so one of them turns
    // whole-line copying off.
    for (SelectionRegion const& region : selection) whole_lines = whole_lines && region.empty();
    SelectionSet const regions = whole_lines ? caret_lines(view, selection) : selection;
    std::u32string const text = joined_text(*view.buffer, regions, whole_lines);
    // Counted in UTF-32, so a character that takes three bytes in the UTF-8 on the clipboard still
    // counts as one.
    int64_t const count = static_cast<int64_t>(text.size());
    if (count > 0) {
        clipboard_extra_record const record{whole_lines, syntax_setting(view), indentation_before(view, selection)};
        px_set_clipboard(kind, convert_utf32_to_utf8(text), "", clipboard_extra_type, write_clipboard_extra(record));
        if (kind == px_clipboard) show_command_status("Copied " + character_count_text(count));
    }
    if (cut) {
        // The copied lines were a separate set and the view still holds bare carets, so the
        // selection has to be widened before it is erased.
        if (whole_lines) expand_to_full_lines(view);
        erase_selection(view);
    }
    return count;
}
