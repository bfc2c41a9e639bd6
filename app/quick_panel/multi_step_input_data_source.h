#pragma once
// The model a multi-step input walks: the first step lists commands,
// choosing one may open further steps (a list or a text), and the path of
// the values chosen so far leads to the step at hand. Element 0 of a path
// is the chosen entry's index; element k the value of input step k.

#include <cstdint>
#include <string>
#include <vector>

#include "app/quick_panel/input_step.h"
#include "core/filter_entry.h"
#include "core/memory_arena.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/value.h"
#include "ui/theme/quick_panel_row_extras.h"

class control;
class filter_source;

using input_path = std::vector<value>;

class multi_step_input_data_source {
public:
    enum populate_result : int { text_step = 0, list_step = 1, nothing_to_ask = 2, went_back = 3 };

    virtual ~multi_step_input_data_source() = default;

    // Prepares the step the path leads to; the item texts go to the arena.
    virtual populate_result populate(input_path const& path, input_step* out, memory_arena* arena) = 0;
    // The chip text that stands for a chosen value.
    virtual std::string describe_value(value const& chosen, substring display_text) = 0;
    // The value that choosing the row of the current list adds to the path.
    virtual value row_value(input_path const& path, int row) = 0;
    virtual input_preview preview(input_path const& path) = 0;
    virtual bool validate(input_path const& path, substring text) = 0;
    // The user backed out of the current step.
    virtual void cancel(input_path const& path) = 0;
    // The current value was accepted.
    virtual void confirm(input_path const& path, substring text) = 0;
    virtual void run(substring filter_text, input_path const& path) = 0;
    // The row control of one list row, or null for the source's default
    // row. `row` is the row's entry index; `source` gives its matched
    // characters. Every row makes room for `detail_lines` lines.
    virtual SP<control> create_row_control(input_path const& path, filter_source const& source,
                                           unsigned filter_flags, int row, filter_entry const& entry,
                                           quick_panel_row_extras const* details, uint64_t detail_lines,
                                           bool show_kind) = 0;
    // A value the current step takes without asking; null when none.
    virtual value preset_value(input_path const& path) = 0;
};
