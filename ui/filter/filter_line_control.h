#pragma once
// One complete row of a filter list: an optional leading column (a kind
// letter), the main label, up to two right-hand annotations and detail
// lines below, with every baseline of the first line aligned. The label
// keeps its width; the annotations get what is left of the line.

#include <vector>

#include "core/fuzzy_match.h"
#include "ui/control/control.h"
#include "ui/filter/faux_filter_label_control.h"
#include "ui/filter/filter_label_control.h"
#include "ui/filter/manual_layout_container_control.h"

class filter_line_control : public control {
public:
    // The leading control and both annotations may be null; an empty main
    // class means "control".
    filter_line_control(substring leading_class, SP<label_control> leading, substring main_class,
                        SP<filter_label_control> label, SP<faux_filter_label_control> annotation,
                        SP<faux_filter_label_control> second_annotation, std::vector<SP<control>> details);

    bool on_input(input_event const&) override { return false; }
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    void child_size_changed(control*) override { set_needs_layout(); }

    // Where the label's text starts.
    double text_origin_x();
    double annotation_preferred_width();
    void set_annotation_text(substring text);
    void set_second_annotation_text(substring text);
    void set_label_text(match_positions const& matched, substring text);

private:
    struct baseline_offsets {
        double leading = 0, label = 0, annotation = 0, second = 0;
    };
    double leading_width();
    baseline_offsets offsets();
    static bool visible(faux_filter_label_control* annotation);

    SP<manual_layout_container_control> leading_box;
    SP<label_control> leading;
    SP<manual_layout_container_control> main_box;
    SP<filter_label_control> label;
    SP<faux_filter_label_control> annotation;
    SP<faux_filter_label_control> second_annotation;
    std::vector<SP<control>> details;
};
