#include "ui/filter/measure_rows_width.h"

#include <algorithm>

#include "ui/control/themed_control.h"
#include "ui/filter/filter_label_control.h"
#include "ui/filter/filter_source.h"

namespace {

constexpr int looked_at = 10000;
constexpr int measured_one_by_one = 100;

double label_width(filter_label_control& label, substring text) {
    label.set_text(text);
    return label.size_constraints(0, 0).maximum.x;
}

}  // namespace

double measure_rows_width(filter_source const& source, theme* t, bool monospace, substring container_class,
                          substring label_class) {
    SP<themed_control> container(new themed_control);
    container->set_theme_class(container_class);
    SP<filter_label_control> label(new filter_label_control(true, monospace));
    label->set_theme_class(label_class);
    container->add_child(label.get());
    container->set_theme(t);

    int const n = std::min(source.entry_count(), looked_at);
    double width = 0;
    if (n <= measured_one_by_one) {
        for (int i = 0; i < n; ++i) width = std::max(width, label_width(*label, source.entry_display_text(i)));
    } else {
        unsigned long longest = 0;
        for (int i = 0; i < n; ++i) {
            substring const text = source.entry_display_text(i);
            char const* tab = std::find(text.begin, text.end, '\t');
            longest = std::max(longest, static_cast<unsigned long>(tab - text.begin));
        }
        width = label_width(*label, "n") * static_cast<double>(longest);
    }
    container->remove_child(label.get());
    return width;
}
