#pragma once
// annotation_popup_window: the popup listing every annotation of a line in
// full, one under another in a column that scrolls. It stands at a point
// and goes as soon as the pointer leaves it; it is ready once all of its
// annotations have loaded their resources.

#include <functional>
#include <string>
#include <vector>

#include "html/popup/text_control_popup.h"
#include "tandril/text/control/annotations/annotation_html_control.h"

class scroll_area_control;
class scrollable_linear_container_control;
class tandril_text_control;

extern theme_class annotation_popup_window_class;

class annotation_popup_window : public text_control_popup {
public:
    annotation_popup_window(std::vector<SP<annotation_html_control>> annotations,
                            std::function<std::string()> stylesheet_source, vec2 max_size,
                            tandril_text_control& owner, vec2 anchor);
    ~annotation_popup_window() override;

    ::theme_class* theme_class() const override { return &annotation_popup_window_class; }
    bool refresh() override;
    bool on_hover_leave() override;

    std::vector<SP<annotation_html_control>> const& annotations() const { return annotations_; }
    scroll_area_control* scroll_area() const { return area.get(); }
    int loading() const { return loading_count; }

private:
    std::vector<SP<annotation_html_control>> annotations_;
    std::function<std::string()> stylesheet_source;
    // The control owns the popup while it shows and closes it when it goes.
    tandril_text_control& owner;
    SP<scrollable_linear_container_control> column;
    SP<scroll_area_control> area;
    int loading_count = 0;
};
