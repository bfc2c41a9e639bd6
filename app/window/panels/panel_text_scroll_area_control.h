#pragma once
// The scroll area around a bottom panel's text: one line high at least and
// six by preference, told by the line height alone, since measuring the
// text would lay all of it out again on every line a build or the log adds.

#include "tandril/text/widget/tandril_scroll_area_control.h"

class panel_text_scroll_area_control final : public tandril_scroll_area_control {
public:
    explicit panel_text_scroll_area_control(SP<tandril_text_control> content);
    size_constraints_answer size_constraints(double width, double height) override;

private:
    SP<tandril_text_control> text_;
};
