#include "ui/control/tool_tip.h"

#include "ui/label/label_control.h"
#include "ui/layout/linear_container_control.h"

SP<control> create_tool_tip_control(theme* t, substring text) {
    if (text.empty()) return nullptr;
    SP<linear_container_control> tip(new linear_container_control(0));
    tip->set_theme_class("tool_tip_control");
    tip->set_theme(t);
    char const* start = text.begin;
    for (char const* p = text.begin;; ++p) {
        if (p == text.end || *p == '\n') {
            SP<control> label(new label_control(substring(start, p)));
            label->set_theme_class("tool_tip_label_control");
            tip->insert_child(label.get(), tip->children().size());
            if (p == text.end) break;
            start = p + 1;
        }
    }
    return tip;
}

std::string tool_tip_line(control const* label) {
    auto const* line_label = dynamic_cast<label_control const*>(label);
    return line_label ? line_label->text() : std::string();
}
