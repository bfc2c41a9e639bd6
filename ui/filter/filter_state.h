#pragma once
// What a filter list remembers between showings and sessions: the text last
// typed, the panel's size, and which row was chosen for which text; and the
// rules that size a filter panel.

#include <string>

#include "core/selection_history_store.h"
#include "core/substring.h"
#include "core/value.h"

class filter_ranking;

struct filter_state {
    static constexpr unsigned long history_capacity = 128;

    selection_history_store selected_items{history_capacity};
    double width = 0;
    double height = 0;
    std::string last_filter;
};

// {"width", "height", "last_filter", "selected_items": [[filter, item], ...]}
// with the newest pair first.
value to_value(filter_state const& state);
// Resets the state, then reads what it can; true when "width", "height"
// and "selected_items" were read whole. A damaged pair is skipped.
bool from_value(value const& v, filter_state* state);

// The history alone, as {"selected_items": [...]}.
value selected_items_to_value(filter_state const& state);
bool selected_items_from_value(value const& v, filter_state* state);

// The row to pre-select for the ranking's current text: the row showing
// the item of the shortest remembered text the current one begins (the
// newest among equals), looked for in the first 32 rows; 0 when none fits,
// -1 when the list has no entries.
int row_from_history(filter_ranking const& ranking, selection_history_store const& history);

// A panel's width from the available width, its content's width and three
// margins, never over four fifths of the available width.
double panel_width(double available, double content, double margin1, double margin2, double margin3);

// A panel's height from the available height within [minimum, maximum];
// with a header and a row height it shows 3 to 8 rows (12 with `tall`).
double panel_height(bool tall, double available, double minimum, double maximum, double header, double row_height);
