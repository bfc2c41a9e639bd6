/*
 * Stacks the given annotations in a column inside a scroll area and holds the popup back from
 * being ready while any of them waits for images. The constructor does all the building;
 * afterwards the image callbacks count down and the last one sets the popup ready. Those callbacks
 * point back at the popup, so its destructor has to clear them.
 */
#include "tandril/text/control/annotations/annotation_popup_window.h"

#include <utility>

#include "render/ui_scale.h"
#include "tandril/text/control/annotations/scrollable_linear_container_control.h"
#include "tandril/text/control/tandril_text_control.h"
#include "ui/scroll/scroll_area_control.h"

theme_class annotation_popup_window_class;

namespace {

void declare_annotation_popup_window() {
    // The parent class comes first, as this one is registered on top of it.
    ensure_theme_class(&text_control_popup_class);
    annotation_popup_window_class.finalise();
}

theme_class_registration annotation_popup_window_registration(&annotation_popup_window_class,
                                                              "annotation_popup_window", &text_control_popup_class,
                                                              &declare_annotation_popup_window);

}  // namespace

annotation_popup_window::annotation_popup_window(std::vector<SP<annotation_html_control>> annotations,
                                                 std::function<std::string()> stylesheet_source, vec2 max_size,
                                                 tandril_text_control& text_control, vec2 anchor)
    : annotations_(std::move(annotations)),
      stylesheet_source(std::move(stylesheet_source)),
      owner(text_control),
      column(new scrollable_linear_container_control(0)) {
    set_theme_class("popup_control annotation_popup");
    double const scale = ui_scale();
    // max_size comes in unscaled: 400 by 300 at scale 2 allows 800 by 600.
    vec2 const scaled_max{max_size.x * scale, max_size.y * scale};
    set_point(anchor, scaled_max);
    for (SP<annotation_html_control> const& shown : annotations_) {
        column->insert_child(shown.get(), column->children().size());
        // Qualified because the annotation's own layout() hides the overload that takes a width.
        shown->html_control::layout(0.0);
        if (!shown->images_pending()) continue;
        // Counts annotations, not single images.
        ++loading_count;
        shown->on_images_loaded = [this] {
            if (--loading_count == 0) set_ready(true);
        };
    }
    if (loading_count > 0) set_ready(false);
    // The column is passed twice, being both a control and a scroll_target.
    area = SP<scroll_area_control>(new scroll_area_control(column.get(), column.get()));
    area->max_size = scaled_max;
    add_child(area.get());
    area->update_scroll_bars();
}

annotation_popup_window::~annotation_popup_window() {
    // The annotations are shared and may outlive the popup, and a late load would then call into a
    // destroyed object.
    for (SP<annotation_html_control> const& shown : annotations_) shown->on_images_loaded = nullptr;
}

bool annotation_popup_window::refresh() {
    if (!stylesheet_source || !column) return false;
    area->update_scroll_bars();
    return true;
}

bool annotation_popup_window::on_hover_leave() {
    // Leaving hides at once rather than after the usual delay.
    owner.hide_popup();
    return true;
}
