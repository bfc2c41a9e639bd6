/*
 * Replaces misspelt words, teaches words to the control's dictionaries and moves between
 * misspellings. The two word commands differ only in the DictionaryManager method they hand to a
 * shared helper, and the two navigation commands share one enabled check. Positions and words come
 * from the arguments, with defaults for those left out.
 */
#include "tandril/text/view/commands/spelling_commands.h"

#include <algorithm>

#include "core/utf_conversions.h"
#include "tandril/text/syntax/dictionary_manager.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/misspelling_navigation.h"
#include "tandril/text/view/replace_selection_text.h"
#include "tandril/text/view/scrolling.h"

namespace {

// Hands the argument "word" to the control's dictionaries; an empty or
// absent word changes nothing.
void pass_word(text_control_interface& control, value const& args, void (DictionaryManager::*take)(std::u32string)) {
    substring word;
    // The result is not tested: a failed lookup leaves the word empty, which the check below turns
    // away along with a missing dictionary manager.
    args.get_member("word", &word);
    DictionaryManager* const dictionaries = control.dictionary_manager();
    if (dictionaries && !word.empty()) (dictionaries->*take)(convert_utf8_to_utf32(word));
}

bool shows_misspellings(text_control_interface& control) {
    SP<TextBufferView> const& view = control.current_view();
    return view && has_misspellings(*view);
}

}  // namespace

void correct_spelling_command::run_text(SP<TextBufferView> const& view, value const& args) {
    int64_t const size = view->buffer->size();
    // Both ends are held within the buffer, since the text may have changed after the arguments
    // were filled in. In a buffer of size 20, begin 5 and end 99 become the region 5 to 20; with
    // neither given, the region is empty at 0.
    int64_t const begin = std::clamp<int64_t>(int_argument(args, "begin", 0), 0, size);
    int64_t const end = std::clamp<int64_t>(int_argument(args, "end", 0), 0, size);
    substring correction;
    // Without a "correction" the text stays empty, so the region is replaced by nothing.
    args.get_member("correction", &correction);
    view_replace(*view, SelectionRegion(begin, end), convert_utf8_to_utf32(correction));
    show_point(*view, end, show_animated);
}

// The view goes unused, as the word changes the dictionaries and not the buffer.
void add_word_command::run_text(SP<TextBufferView> const&, value const& args) {
    pass_word(control, args, &DictionaryManager::add_word);
}

void ignore_word_command::run_text(SP<TextBufferView> const&, value const& args) {
    pass_word(control, args, &DictionaryManager::ignore_word);
}

bool next_misspelling_command::is_enabled(value const&) { return shows_misspellings(control); }

void next_misspelling_command::run_text(SP<TextBufferView> const& view, value const&) { next_misspelling(*view); }

bool prev_misspelling_command::is_enabled(value const&) { return shows_misspellings(control); }

void prev_misspelling_command::run_text(SP<TextBufferView> const& view, value const&) { prev_misspelling(*view); }
