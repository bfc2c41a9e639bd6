#pragma once
// A quick-panel row with its extras: a kind badge column, the matched
// label, an annotation (the text after a tab in the entry, else the
// extras' annotation), an optional key-binding label and detail lines
// (plain, or HTML for formats 3 and 4). The command palette's rows and
// the rows of plug-ins' quick panels are made here.

#include <cstdint>

#include "core/filter_entry.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "ui/control/control.h"
#include "ui/filter/faux_filter_label_control.h"
#include "ui/theme/quick_panel_row_extras.h"

class filter_source;

// A plain label of a row with the theme classes.
SP<faux_filter_label_control> quick_panel_row_label(substring text, char const* classes);

// The row of `entry` (whose matched characters `source` gives); `details`
// may be null. Every row makes room for `detail_lines` lines, and with
// `show_kind` for a badge, empty when the row has none. `key_label` may be
// null.
SP<control> make_extras_row_control(filter_source const& source, unsigned filter_flags, filter_entry const& entry,
                                    quick_panel_row_extras const* details, uint64_t detail_lines, bool show_kind,
                                    SP<faux_filter_label_control> key_label);
