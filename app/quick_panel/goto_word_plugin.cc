#include "app/quick_panel/goto_word_plugin.h"

#include <memory>
#include <vector>

#include "app/window/sheet_kinds/text_sheet.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/input_event.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/find_in_buffer.h"
#include "tandril/text/view/find_options.h"
#include "tandril/text/view/scrolling.h"
#include "ui/filter/filter_source.h"
#include "ui/rows/table_control.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

TextBufferView* text_view(sheet* s) {
    auto* text = dynamic_cast<text_sheet*>(s);
    return text ? text->view().get() : nullptr;
}

}  // namespace

goto_word_plugin::goto_word_plugin(sheet* target_, std::function<void()> done_)
    : target(target_), done(std::move(done_)) {
    auto arena = std::make_unique<memory_arena>(4096);
    std::vector<filter_entry> entries;
    if (TextBufferView* view = text_view(target)) {
        std::vector<u32substring> found;
        memory_arena word_arena(4096);
        view->buffer->collect_completion_words(0, 3, &found, &word_arena);
        for (u32substring const& word : found) {
            std::string const utf8 = convert_utf32_to_utf8(std::u32string(word.begin, word.end));
            entries.push_back(make_filter_entry(substring(utf8), arena.get(), true));
        }
    }
    source_ = SP<filter_source>(new filter_source(std::move(entries), std::move(arena), "quick_panel", 0, nullptr));
    source_->set_single_label(true);
    table_ = SP<table_control>(new table_control(source_, "quick_panel", "mini_quick_panel_row", false));
    table_->set_handler(this);
    table_->set_min_visible_rows(1.5);
    view_ = SP<scroll_area_control>(new scroll_area_control(table_.get(), table_.get()));
}

goto_word_plugin::~goto_word_plugin() { table_->set_handler(nullptr); }

::control* goto_word_plugin::control() { return view_.get(); }

double goto_word_plugin::row_height(double, double) { return table_->row_height(); }

void goto_word_plugin::set_text(substring text) {
    TextBufferView* view = text_view(target);
    if (!view) return;
    std::u32string const separators = view->buffer->word_separators() + U" \n\t";
    std::u32string const typed = convert_utf8_to_utf32(text);
    std::size_t const first = typed.find_first_not_of(separators);
    std::size_t const last = typed.find_last_not_of(separators);
    std::u32string const word = first == std::u32string::npos ? U"" : typed.substr(first, last - first + 1);
    leading = first == std::u32string::npos ? typed : typed.substr(0, first);
    trailing = first == std::u32string::npos ? U"" : typed.substr(last + 1);

    int const selected = source_->selected_row();
    int const kept = user_moved && selected >= 0 ? source_->entry_of_row(selected) : -1;
    source_->set_filter(substring(convert_utf32_to_utf8(word)));
    int row = kept >= 0 ? source_->row_of_entry(kept) : -1;
    if (row < 0) {
        user_moved = false;
        row = word.empty() || source_->row_count() == 0 ? -1 : 0;
    }
    select(row);
}

void goto_word_plugin::select(int row) {
    table_->scroll_to_row(0, 0, false);
    source_->select_row_internal(row, 1);
    on_selection_changed(row);
}

void goto_word_plugin::move(bool forward) {
    source_->move_selection(forward ? 1 : -1, false, true);
    select(source_->selected_row());
    user_moved = true;
}

void goto_word_plugin::on_selection_changed(int) {
    int const row = source_->selected_row();
    std::u32string word;
    if (row >= 0 && row < source_->row_count())
        word = convert_utf8_to_utf32(source_->entry_display_text(source_->entry_of_row(row)));
    searched_ = leading + word + trailing;
    TextBufferView* view = text_view(target);
    if (!view || searched_.empty()) return;
    uint32_t options = find_case_sensitive | find_wrap;
    if (leading.empty() && trailing.empty()) options |= find_whole_word;
    SelectionRegion const match =
        find_in_buffer(*view, SelectionSet(), searched_, 0, true, options, nullptr, nullptr);
    if (match.a < 0) return;
    edit_scope edit(*view, substring(""));
    SelectionSet& selection = view->edit_selection();
    selection.clear();
    selection.add(match);
    show_region(*view, match, 7);
}

bool goto_word_plugin::on_row_event(int row, input_event const& event) {
    if (event.kind != input_event_kind::mouse_button || event.data.mouse_button.button != 1 ||
        event.data.mouse_button.clicks != 0 || row < 0 || row >= source_->row_count()) {
        return false;
    }
    if (done) done();
    return true;
}
