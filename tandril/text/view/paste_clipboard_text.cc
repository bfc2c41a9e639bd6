/*
 * Applies clipboard text to the control's current view as one edit and reports the number of
 * characters inserted. paste_clipboard_text finds the view, sets the caret if a position was
 * given, and opens and closes the edit; paste_into prepares the text and picks one of four ways to
 * insert it. Three of them build a list of replacements against the unedited text, which
 * apply_replacements carries out before the selection is rebuilt from the counts. A buffer that
 * starts empty may take a syntax before the text goes in and another afterwards.
 */
#include "tandril/text/view/paste_clipboard_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/encoding/normalize_line_endings.h"
#include "tandril/text/view/auto_indent.h"
#include "tandril/text/view/clipboard_extra_record.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/paste_request.h"
#include "tandril/text/view/reindent_pasted_text.h"
#include "tandril/text/view/replace_selection_text.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/selection_helpers.h"
#include "tandril/text/view/syntax_setting.h"
#include "ui/commands/command.h"

namespace {

// Syntaxes that describe how a text is used rather than what it is.
constexpr char const* syntaxes_never_copied[] = {
    "Packages/Default/Commit Message.corvane-syntax",
    "Packages/Default/Plain Text with Links.corvane-syntax",
};

// The range is in positions from before any of the edits, and a list of these has to run in
// ascending order.
struct replacement {
    SelectionRegion range;
    std::u32string text;
};

// From the last to the first in one batched shift; the characters each one
// inserted.
std::vector<int64_t> apply_replacements(TextBuffer& buffer, std::vector<replacement> const& replacements) {
    std::vector<int64_t> inserted(replacements.size());
    buffer.begin_batched_shift();
    // Going backwards keeps the earlier ranges valid, since a replacement shifts only what follows
    // it.
    for (size_t i = replacements.size(); i-- > 0;) {
        SelectionRegion range = replacements[i].range;
        int64_t const delta = buffer.replace(range, replacements[i].text, false);
        // delta is the change in length: 5 characters put over a range of 3 give 2, and 3 + 2 is
        // the 5 inserted.
        inserted[i] = range.size() + delta;
    }
    buffer.end_batched_shift();
    return inserted;
}

// Empty text counts as blank, so a region at the very start of a line passes.
bool only_blanks(std::u32string const& text) { return text.find_first_not_of(U" \t") == std::u32string::npos; }

std::u32string text_before_on_line(TextBufferView const& view, int64_t point) {
    return view.buffer->substr(SelectionRegion(line_begin(view, point), point));
}

bool known_syntax(text_control_interface& control, std::string const& path) {
    SyntaxCatalogue* catalogue = control.syntax_catalogue();
    // Without a catalogue no syntax counts as known, and the buffer keeps the one it has.
    return catalogue && catalogue->describe_syntax(path).has_value();
}

// An empty buffer that is no file yet takes the syntax the text was copied
// from, when the catalogue has it: the record may come from anywhere.
void take_copied_syntax(text_control_interface& control, TextBufferView& view, std::string const& syntax) {
    if (syntax.empty() || view.buffer->source() || is_widget(view)) return;
    for (char const* never : syntaxes_never_copied)
        if (syntax == never) return;
    if (!known_syntax(control, syntax)) return;
    view.get_settings()->set("syntax", value(syntax));
    view.get_settings()->notify_changed();
}

// Each whole line goes above the line of its region's start.
int64_t paste_lines(TextBufferView& view, std::u32string const& text, std::vector<std::u32string> pieces) {
    // Text that ends in a newline leaves an empty last piece: "a\nb\n" gives "a", "b" and "".
    // Dropping it makes the number of pieces the number of lines, which is then compared with the
    // number of carets.
    if (pieces.size() >= 2 && pieces.back().empty()) pieces.pop_back();
    // A copy, because the positions from before the edits are still needed once the text has
    // changed.
    SelectionSet const selection = view.selection();
    bool const one_each = pieces.size() == selection.size();
    std::vector<replacement> replacements;
    for (size_t i = 0; i < selection.size(); ++i) {
        int64_t const start = line_begin(view, selection[i].begin());
        // Splitting took the newlines away, so a single piece gets its own back.
        replacements.push_back({SelectionRegion(start, start), one_each ? pieces[i] + U'\n' : text});
    }
    std::vector<int64_t> const inserted = apply_replacements(*view.buffer, replacements);
    SelectionSet moved;
    int64_t shift = 0;
    for (size_t i = 0; i < selection.size(); ++i) {
        // The line goes in at or before its caret, so its own count is added before the caret
        // moves. With 4 characters inserted for each of two carets at 2 and 10 on different lines,
        // they end up at 6 and 18.
        shift += inserted[i];
        moved.add(SelectionRegion(selection[i].a + shift, selection[i].b + shift));
    }
    view.edit_selection() = std::move(moved);
    show_view_selection(view, show_animated);
    int64_t total = 0;
    for (int64_t count : inserted) total += count;
    return total;
}

// Each region becomes its text, with a caret after it.
int64_t replace_each(TextBufferView& view, std::vector<replacement> const& replacements) {
    std::vector<int64_t> const inserted = apply_replacements(*view.buffer, replacements);
    SelectionSet carets;
    int64_t shift = 0;
    int64_t total = 0;
    for (size_t i = 0; i < replacements.size(); ++i) {
        // At this point shift covers only the earlier regions. If 2 to 5 and the caret at 10 each
        // receive 4 characters, the first caret lands on 2 + 0 + 4 = 6 and shift becomes 1, so the
        // second lands on 10 + 1 + 4 = 15.
        int64_t const after = replacements[i].range.begin() + shift + inserted[i];
        carets.add(SelectionRegion(after, after));
        shift += inserted[i] - replacements[i].range.size();
        total += inserted[i];
    }
    view.edit_selection() = std::move(carets);
    show_view_selection(view, show_animated);
    return total;
}

int64_t paste_one_piece_each(TextBufferView& view, std::vector<std::u32string> const& pieces) {
    std::vector<replacement> replacements;
    SelectionSet const& selection = view.selection();
    // Pieces are indexed by region, so the caller must have checked that the counts agree.
    for (size_t i = 0; i < selection.size(); ++i) replacements.push_back({selection[i], pieces[i]});
    return replace_each(view, replacements);
}

// Every region gets the block moved to the indentation before it.
int64_t paste_reindented(TextBufferView& view, std::u32string const& text,
                         std::vector<std::u32string> const& pieces) {
    size_t const common = common_indentation(pieces);
    std::vector<replacement> replacements;
    for (SelectionRegion const& region : view.selection()) {
        int64_t const start = region.begin();
        std::u32string before = text_before_on_line(view, start);
        // At the start of a line there are no blanks to follow, so the automatic indentation is
        // used and also has to be written before the first line. Anywhere else the blanks already
        // in the buffer indent that line.
        bool const first_gets_indent = before.empty();
        if (first_gets_indent) before = auto_indent_for(view, start, false);
        replacements.push_back(
            {region, only_blanks(before) ? reindented_paste(pieces, common, before, first_gets_indent) : text});
    }
    return replace_each(view, replacements);
}

void detect_indentation(text_control_interface& control) {
    command* detect = control.find_command("detect_indentation");
    // A control without this command simply keeps its indentation settings.
    if (!detect) return;
    value_map const context;
    detect->run(value(), &context);
}

// After the first paste into an empty buffer: its indentation, and the
// syntax its first line names.
void settle_new_buffer(paste_request const& request, TextBufferView& view,
                       std::vector<std::u32string> const& pieces) {
    if (is_widget(view)) return;
    if (request.kind == px_clipboard && bool_view_setting(view, "detect_indentation", false))
        detect_indentation(*request.control);
    // Leading empty lines are passed over, so "\n\n#!/bin/sh" is judged by its third line. Text
    // made of newlines alone names no syntax.
    auto const first = std::find_if(pieces.begin(), pieces.end(), [](auto const& piece) { return !piece.empty(); });
    SyntaxCatalogue* catalogue = request.control->syntax_catalogue();
    if (first == pieces.end() || !catalogue) return;
    std::string const found = catalogue->find_by_first_line(*first);
    if (!found.empty() && found != syntax_setting(view)) request.control->assign_syntax(found, true);
}

int64_t paste_into(paste_request const& request, TextBufferView& view, std::u32string text,
                   clipboard_extra_record const& record) {
    if (text.empty()) return 0;
    keep_selection_in_text(view);
    TextBuffer& buffer = *view.buffer;
    // This has to precede the insertion, as it is meant for a buffer that is still empty. The
    // syntax found from the first line in settle_new_buffer can still replace it.
    if (buffer.size() == 0) take_copied_syntax(*request.control, view, record.syntax);
    normalize_line_endings(&text);
    // Remembered now, because the buffer holds text by the time settle_new_buffer is considered.
    bool const was_empty = buffer.size() == 0;
    bool whole_lines = record.whole_lines;
    if (!request.accepts_newlines) {
        // Only the first line is kept: "one\ntwo" becomes "one". Without a newline find returns
        // npos, and the min turns that into the size so that erase removes nothing instead of
        // throwing.
        text.erase(std::min(text.find(U'\n'), text.size()));
        whole_lines = false;
    }
    SelectionSet const& selection = view.selection();
    bool const carets_only = std::all_of(selection.begin(), selection.end(), [](auto const& r) { return r.empty(); });
    // A single non-empty region is enough to make the paste replace selections instead of adding
    // lines above.
    bool const line_mode = whole_lines && carets_only;
    // These conditions lead to paste_reindented below, so the recorded indentation goes in front
    // of the first line in time to be measured with the others.
    if (!line_mode && request.indent && selection.size() == 1 &&
        only_blanks(text_before_on_line(view, selection[0].b)))
        text.insert(0, convert_utf8_to_utf32(record.indentation));

    std::vector<std::u32string> const pieces = split_at_newlines(text);
    int64_t inserted = 0;
    // The order matters: whole lines come first and do their own matching, and one piece per
    // region wins over re-indenting. A lone region does not count as a match, so one line pasted
    // at one caret can still be re-indented.
    if (line_mode)
        inserted = paste_lines(view, text, pieces);
    else if (pieces.size() == selection.size() && selection.size() >= 2)
        inserted = paste_one_piece_each(view, pieces);
    else if (request.indent)
        inserted = paste_reindented(view, text, pieces);
    else
        inserted = replace_selection_text(view, text);
    if (was_empty) settle_new_buffer(request, view, pieces);
    return inserted;
}

}  // namespace

void paste_clipboard_text(paste_request& request, std::string const& text, std::string const& extra) {
    auto report = [&request](int64_t inserted) {
        // The callback is consumed by the call, so each path through the function reports once.
        if (request.done) std::move(request.done)(inserted);
    };
    // The counted pointer keeps the view alive through the edit and the callback.
    SP<TextBufferView> const view = request.control->current_view();
    if (!view || refuses_text_operations(*view->buffer)) return report(0);
    TextBuffer& buffer = *view->buffer;
    if (request.position != -1) {
        // The text may have become shorter while the clipboard was being read, so the position is
        // brought back into range.
        int64_t const at = std::clamp<int64_t>(request.position, 0, buffer.size());
        view->edit_selection() = SelectionSet(SelectionRegion(at, at));
        buffer.break_undo_merge();
    }
    buffer.begin_edit(request.command);
    // The callback hears the count while the edit is still open.
    report(paste_into(request, *view, convert_utf8_to_utf32(text), read_clipboard_extra(extra)));
    buffer.end_edit(view.get(), true, false);
    request.control->invalidate();
}
