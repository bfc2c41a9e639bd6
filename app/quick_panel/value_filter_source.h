#pragma once
// The list of one input step: the step's items filtered like any list,
// with row controls made by the model the step belongs to.

#include <memory>
#include <string>
#include <vector>

#include "app/quick_panel/input_step.h"
#include "app/quick_panel/multi_step_input_data_source.h"
#include "ui/filter/filter_source.h"

class value_filter_source : public filter_source {
public:
    // The arena holds the items' and the details' texts.
    value_filter_source(multi_step_input_data_source* model, input_path path, std::vector<filter_entry> items,
                        quick_panel_extras details, std::unique_ptr<memory_arena> arena, substring class_prefix);

    SP<control> create_row_control(int row) override;

private:
    multi_step_input_data_source* model;
    input_path path;
    quick_panel_extras details;
};

// "<", ">" and "&" as entities; everything else as it is.
std::string html_escape(substring text);
