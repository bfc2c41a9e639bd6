/*
 * Joins a completion source to a table: the source makes a row control for each row through the
 * callback installed here, and the table shows them. Most other calls pass straight to the table.
 */
#include "tandril/text/control/completion_list/completion_list.h"

#include <utility>

#include "core/utf_conversions.h"
#include "render/color.h"
#include "tandril/text/control/completion_list/completion_row.h"
#include "tandril/text/view/auto_complete/completion_ranking.h"
#include "tandril/text/view/auto_complete/completion_row_texts.h"

double completion_table::measured_row_height() {
    // Zero stands for not measured yet; later calls reuse the height.
    if (row_height() == 0) measure_row_height();
    return row_height();
}

completion_list::completion_list(SP<auto_complete_source> shown, popup_font const& font)
    : source(std::move(shown)) {
    // The font is captured by copy because the callback outlives the constructor's argument. The
    // source arrives as a parameter, so the callback it stores holds no reference back to it.
    source->set_row_control_maker([font](auto_complete_source const& rows, int row) -> SP<control> {
        SP<completion_row_control> made(new completion_row_control(font));
        completion_row_texts const texts = completion_row_texts_of(rows, row);
        made->set_trigger(texts.trigger, texts.matched);
        made->set_annotation(texts.annotation);
        uint32_t const letter = rows.row_info(rows.entry_of_row(row)).kind_letter;
        if (letter) {
            char32_t const code = static_cast<char32_t>(letter);
            made->set_kind_letter(convert_utf32_to_utf8(u32substring(&code, &code + 1)));
        }
        return made;
    });
    table_ = SP<completion_table>(new completion_table(source, "auto_complete", "auto_complete_row", false));
}

completion_list::~completion_list() {
    // The source is shared and may outlive this list, so the row maker is taken out of it, and the
    // table is detached from its handler.
    table_->set_handler(nullptr);
    source->set_row_control_maker(nullptr);
}

table_data_source* completion_list::data_source() { return source.get(); }

void completion_list::set_handler(table_control_handler* handler) { table_->set_handler(handler); }

void completion_list::set_rows_fill_width(bool fill) {
    table_->fill_viewport_width = fill;
    table_->set_needs_layout();
}

void completion_list::set_press_takes_focus(bool takes) { table_->focusable = takes; }

// An empty source gives -1 whatever selection it still reports.
int completion_list::selected_row() { return source->row_count() > 0 ? source->selected_row() : -1; }

void completion_list::reveal_row(int row) { table_->scroll_to_row(row, 1, false); }

double completion_list::left_inset() { return table_->row_padding().x0; }

double completion_list::right_inset() { return table_->row_padding().x1; }

void completion_list::set_theme_class(substring names) { table_->set_theme_class(names); }

void completion_list::set_base_colour(uint32_t packed) {
    table_->set_lightness_attributes(color::from_rgba32(packed));
}
