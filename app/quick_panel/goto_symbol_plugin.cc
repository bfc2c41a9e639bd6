/*
 * Lists the symbols of one text sheet and, as the selected row changes, selects that symbol in the
 * sheet and scrolls to it. The symbols are read once, at construction; filtering changes only
 * which rows show. Rows lead back to symbols through entry numbers, which index both the source
 * and the stored symbols.
 */
#include "app/quick_panel/goto_symbol_plugin.h"

#include <algorithm>

#include "app/quick_panel/goto_symbol_source.h"
#include "app/quick_panel/parallel_filter_entries.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/task_pool.h"
#include "tandril/text/token/buffer/symbol_requests.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/scrolling.h"
#include "ui/filter/filter_source.h"

namespace {

// Gives an empty list, not an error, when the target is no text sheet or lacks its buffer,
// control, metadata or catalogue.
std::vector<symbol_region> sheet_symbols(sheet* target) {
    auto* text = dynamic_cast<text_sheet*>(target);
    if (!text || !text->buffer() || !text->text_control()) return {};
    MetaInfoStore const* meta = text->text_control()->meta_info_store();
    SyntaxCatalogue* catalogue = text->text_control()->syntax_catalogue();
    if (!meta || !catalogue) return {};
    return symbol_regions_for_buffer(*text->buffer(), *meta, *catalogue);
}

// Names and badges are filled in one pass, so entry i, badge i and symbol i belong together. The
// arena goes to the source along with the entries made in it.
SP<filter_source> symbol_rows(std::vector<symbol_region> const& symbols) {
    std::vector<substring> names;
    std::vector<goto_symbol_source::badge> badges;
    for (symbol_region const& s : symbols) {
        names.push_back(substring(s.name));
        badges.push_back({s.kind, s.letter});
    }
    auto arena = std::make_unique<memory_arena>(4096);
    std::vector<filter_entry> entries = make_filter_entries(names, arena.get(), global_task_pool());
    return SP<filter_source>(new goto_symbol_source(std::move(entries), std::move(arena), std::move(badges)));
}

TextBufferView* text_view(sheet* s) {
    auto* text = dynamic_cast<text_sheet*>(s);
    return text ? text->view().get() : nullptr;
}

}  // namespace

goto_symbol_plugin::goto_symbol_plugin(sheet* target_, std::function<void()> done)
    : goto_symbol_plugin(target_, std::move(done), sheet_symbols(target_)) {}

// The base is initialised first, so the rows are built from the symbols before these are moved
// into the member.
goto_symbol_plugin::goto_symbol_plugin(sheet* target_, std::function<void()> done,
                                       std::vector<symbol_region> symbols)
    : location_list(symbol_rows(symbols), std::move(done)), target(target_), symbols_(std::move(symbols)) {
    TextBufferView* view = text_view(target);
    int64_t const caret = view && !view->selection().empty() ? (view->selection().end() - 1)->b : 0;
    // Finds the last symbol starting at or before the caret, counting on symbols in text order:
    // with starts 10, 50 and 90, a caret at 60 gives index 1.
    for (std::size_t i = 0; i < symbols_.size() && symbols_[i].region.begin() <= caret; ++i)
        caret_symbol_ = static_cast<int>(i);
}

void goto_symbol_plugin::set_text(substring text) {
    // With no text, the list starts at the caret's symbol; any text selects the first row instead.
    filter(text, text.empty() ? rows()->row_of_entry(caret_symbol_) : 0);
}

void goto_symbol_plugin::on_selection_changed(int) {
    filter_source* source = rows();
    int const row = source->selected_row();
    TextBufferView* view = text_view(target);
    if (!view || row < 0 || row >= source->row_count()) return;
    // Filtering may reorder or drop rows, so the row is translated to its entry before indexing.
    SelectionRegion region = symbols_[static_cast<std::size_t>(source->entry_of_row(row))].region;
    value const* command_mode = view->get_settings()->get(substring("command_mode"));
    // In command mode the region shrinks to a caret at its start.
    if (command_mode && command_mode->kind() == vkBOOL && command_mode->as_bool())
        region = SelectionRegion(region.a, region.a);
    // Already in place as the sole selection, so neither selection nor scroll position is touched.
    if (view->selection().size() == 1 && *view->selection().begin() == region) return;
    edit_scope edit(*view, substring(""));
    SelectionSet& selection = view->edit_selection();
    selection.clear();
    selection.add(region);
    show_region(*view, region, 7);
}
