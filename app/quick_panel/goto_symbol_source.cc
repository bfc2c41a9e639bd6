/*
 * Builds the row controls of the symbol list. A row number is first mapped through the filter to
 * its entry, and that entry index picks the badge, the match marks and the name, which are joined
 * in one line control.
 */
#include "app/quick_panel/goto_symbol_source.h"

#include "app/quick_panel/symbol_kind_names.h"
#include "ui/filter/filter_line_control.h"

goto_symbol_source::goto_symbol_source(std::vector<filter_entry> entries, std::unique_ptr<memory_arena> arena,
                                       std::vector<badge> badges_)
    : filter_source(std::move(entries), std::move(arena), "quick_panel", 0, nullptr), badges(std::move(badges_)) {
    set_single_label(true);
}

SP<control> goto_symbol_source::create_row_control(int row) {
    int const index = entry_of_row(row);
    // Badges run parallel to the entries, not to the rows: when filtering puts entry 7 at row 0,
    // badge 7 is used. An index outside the badges gets the default badge, which has no letter.
    badge const b = index >= 0 && size_t(index) < badges.size() ? badges[size_t(index)] : badge();

    // Letters are ASCII, one byte of UTF-8.
    char const letter[1] = {char(b.letter)};
    SP<label_control> kind_label(new label_control(substring(letter, letter + (b.letter ? 1 : 0))));
    if (b.letter) kind_label->set_tool_tip(default_name_for_kind(b.kind).str());
    kind_label->set_theme_class(substring("kind_label"));

    filter_entry const& entry = entry_at(index);
    SP<filter_label_control> label(new filter_label_control(false, false));
    label->set_theme_class(substring("quick_panel_label"));
    label->matched = highlight_positions(entry, 0);
    label->set_text(entry_display_text(index));

    SP<filter_line_control> line(new filter_line_control(substring(theme_class_from_symbol_kind(b.kind)), kind_label,
                                                         substring("symbol_container"), label, nullptr, nullptr, {}));
    // The line needs the label to be built, so the label can learn its row only afterwards.
    label->set_row(line.get());
    return line;
}
