/*
 * Gives each row of an input step a control built by the step's model, which is handed the step's
 * path, the entry and its extra details; where the model makes none, the base class's row control
 * is used. html_escape is a separate helper for text.
 */
#include "app/quick_panel/value_filter_source.h"

#include <string_view>

#include "ui/control/control.h"

value_filter_source::value_filter_source(multi_step_input_data_source* model_, input_path path_,
                                         std::vector<filter_entry> items, quick_panel_extras details_,
                                         std::unique_ptr<memory_arena> arena, substring class_prefix)
    : filter_source(std::move(items), std::move(arena), class_prefix, 0, nullptr),
      model(model_),
      path(std::move(path_)),
      details(std::move(details_)) {
    set_single_label(true);
    set_fold_case(true);
}

SP<control> value_filter_source::create_row_control(int row) {
    int const entry = entry_of_row(row);
    if (entry < 0) return {};
    // There may be fewer detail rows than entries: with 3 detail rows and 5 entries, entries 3 and
    // 4 pass null.
    quick_panel_row_extras const* extras =
        static_cast<std::size_t>(entry) < details.rows.size() ? &details.rows[entry] : nullptr;
    SP<control> made = model->create_row_control(path, *this, 0, entry, entry_at(entry), extras,
                                                 details.max_detail_lines, details.has_kind_info);
    // Unframed: the list sizes it once it carries the list's theme, whose
    // fonts a measure taken here would not have.
    return made ? made : filter_source::create_row_control(row);
}

std::string html_escape(substring text) {
    std::string out;
    // A lower bound, since each entity is longer than its character: "a<b" grows from 3 characters
    // to 6.
    out.reserve(text.length());
    for (char c : std::string_view(text.begin, text.length())) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}
