#include "ui/control/tool_tip.h"

#include <vector>

#include "core/string_split.h"
#include "ui/control/themed_container_control.h"
#include "ui/label/label_control.h"
#include "ui/layout/linear_container_control.h"

namespace {

SP<control> tool_tip_label(substring line) {
    SP<control> label(new label_control(line));
    label->set_theme_class("tool_tip_label_control");
    return label;
}

}  // namespace

SP<control> make_tool_tip_control(theme* t, std::string const& text) {
    if (text.empty()) return nullptr;
    SP<control> tip;
    if (text.find('\n') != std::string::npos) {
        SP<linear_container_control> column(new linear_container_control(0));
        std::vector<substring> lines;
        split(substring(text), '\n', &lines);
        for (std::size_t i = 0; i < lines.size(); ++i) column->insert_child(tool_tip_label(lines[i]).get(), i);
        tip = column;
    } else {
        tip = SP<control>(new themed_container_control);
        tip->add_child(tool_tip_label(substring(text)).get());
    }
    tip->set_theme_class("tool_tip_control");
    tip->set_theme(t);
    return tip;
}

std::string tool_tip_line(control const* label) {
    auto const* line_label = dynamic_cast<label_control const*>(label);
    return line_label ? line_label->text() : std::string();
}
