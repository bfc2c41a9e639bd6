/*
 * Collects the words of a text sheet once, at construction, and turns typed text into a search in
 * that sheet. Typed text is split into the separators before, a word and the separators after; the
 * word filters the list, while the outer parts are kept for the search. A selection change then
 * joins the kept parts with the chosen word, hands the result on as find text and selects its
 * first match.
 */
#include "app/quick_panel/goto_word_plugin.h"

#include <memory>
#include <vector>

#include "app/quick_panel/goto_anything_file_handler.h"
#include "app/quick_panel/parallel_filter_entries.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/find_in_buffer.h"
#include "tandril/text/view/find_options.h"
#include "tandril/text/view/scrolling.h"
#include "ui/filter/filter_source.h"

namespace {

TextBufferView* text_view(sheet* s) {
    auto* text = dynamic_cast<text_sheet*>(s);
    return text ? text->view().get() : nullptr;
}

}  // namespace

namespace {

// One entry per word of the sheet, three characters at least.
location_entries word_entries(sheet* target) {
    location_entries made;
    TextBufferView* view = text_view(target);
    if (!view) return made;
    std::vector<u32substring> found;
    // Holds the word copies only until the entries are built; the entries are made with the arena
    // that is returned beside them.
    memory_arena word_arena(4096);
    // No caret position: a position would leave out the words around it.
    view->buffer->collect_completion_words(-1, 3, &found, &word_arena);
    std::vector<substring> texts;
    for (u32substring const& word : found)
        texts.push_back(dupstr(substring(convert_utf32_to_utf8(std::u32string(word.begin, word.end))), &word_arena));
    made.entries = make_filter_entries(texts, made.arena.get(), global_task_pool());
    return made;
}

}  // namespace

// The base is built before the members, so the words are taken from the parameter; the member
// target is not set yet at that point.
goto_word_plugin::goto_word_plugin(sheet* target_, std::function<void()> done, goto_anything_file_handler* files_)
    : location_list(plain_location_rows(word_entries(target_)), std::move(done)), target(target_), files(files_) {}

void goto_word_plugin::set_text(substring text) {
    TextBufferView* view = text_view(target);
    if (!view) return;
    std::u32string const separators = view->buffer->word_separators() + U" \n\t";
    std::u32string const typed = convert_utf8_to_utf32(text);
    std::size_t const first = typed.find_first_not_of(separators);
    std::size_t const last = typed.find_last_not_of(separators);
    // Two spaces, "foo bar" and one space give first 2 and last 8, so the word is the 7 characters
    // "foo bar" and trailing is one space. Text of separators alone has no word and becomes
    // leading as a whole.
    std::u32string const word = first == std::u32string::npos ? U"" : typed.substr(first, last - first + 1);
    leading = first == std::u32string::npos ? typed : typed.substr(0, first);
    trailing = first == std::u32string::npos ? U"" : typed.substr(last + 1);
    // Filtering reports the selection at once, and that report reads leading and trailing, so both
    // must be set before this call. Without a word the fallback is no row.
    filter(substring(convert_utf32_to_utf8(word)), word.empty() ? -1 : 0);
}

void goto_word_plugin::on_selection_changed(int) {
    filter_source* source = rows();
    int const row = source->selected_row();
    std::u32string word;
    if (row >= 0 && row < source->row_count())
        word = convert_utf8_to_utf32(source->entry_display_text(source->entry_of_row(row)));
    searched_ = leading + word + trailing;
    // The find commands go on with what was searched, also a word no longer
    // in the text, and with nothing when nothing was chosen.
    if (files) files->set_find_text(convert_utf32_to_utf8(searched_));
    TextBufferView* view = text_view(target);
    if (!view || searched_.empty()) return;
    uint32_t options = find_case_sensitive | find_wrap;
    if (leading.empty() && trailing.empty()) options |= find_whole_word;
    SelectionRegion const match =
        find_in_buffer(*view, SelectionSet(), searched_, 0, true, options, nullptr, nullptr);
    // A negative start means no match; the sheet then keeps its selection and scroll position.
    if (match.a < 0) return;
    edit_scope edit(*view, substring(""));
    SelectionSet& selection = view->edit_selection();
    selection.clear();
    selection.add(match);
    show_region(*view, match, 7);
}
