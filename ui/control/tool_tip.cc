#include "ui/control/tool_tip.h"

#include "ui/control/themed_control.h"

namespace {

// Holds one line until the labels of the stock controls take over.
class tool_tip_label : public themed_control {
public:
    explicit tool_tip_label(std::string line) : line(std::move(line)) {}
    std::string const line;
};

}  // namespace

SP<control> create_tool_tip_control(theme* t, substring text) {
    if (text.empty()) return nullptr;
    SP<control> tip(new themed_control);
    tip->set_theme_class("tool_tip_control");
    tip->set_theme(t);
    char const* start = text.begin;
    for (char const* p = text.begin;; ++p) {
        if (p == text.end || *p == '\n') {
            SP<control> label(new tool_tip_label(std::string(start, p)));
            label->set_theme_class("tool_tip_label_control");
            tip->add_child(label.get());
            if (p == text.end) break;
            start = p + 1;
        }
    }
    return tip;
}

std::string tool_tip_line(control const* label) {
    auto const* line_label = dynamic_cast<tool_tip_label const*>(label);
    return line_label ? line_label->line : std::string();
}
