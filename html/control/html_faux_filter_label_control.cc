/*
 * Registers a theme class on top of html_line_control's and overrides drawing, so that selected_fg
 * replaces fg while the row is selected. Selection is looked up at each draw rather than stored,
 * so a change shows at the next redraw.
 */
#include "html/control/html_faux_filter_label_control.h"

#include "ui/filter/row_colours.h"

theme_class html_faux_filter_label_control_class;

namespace {

void declare_html_faux_filter_label_control() {
    ensure_theme_class(&html_line_control_class);
    auto* c = &html_faux_filter_label_control_class;
    add_property_impl("selected_fg", &html_faux_filter_label_control::selected_fg,
                      &html_faux_filter_label_control::set_selected_fg, packed_color{0xff000000}, c);
    // These share one getter that returns a constant and one setter that does nothing, so setting
    // them neither stores a value nor causes a redraw.
    for (char const* name : {"match_fg", "bg", "selected_match_fg", "selected_bg"}) {
        add_property_impl(name, &html_faux_filter_label_control::ignored_colour,
                          &html_faux_filter_label_control::ignore_colour, packed_color{0}, c);
    }
    add_property_impl("fg_blend", &html_faux_filter_label_control::ignored_flag,
                      &html_faux_filter_label_control::ignore_flag, false, c);
    c->finalise();
}

theme_class_registration html_faux_filter_label_control_registration(&html_faux_filter_label_control_class,
                                                                      "html_faux_filter_label_control",
                                                                      &html_line_control_class,
                                                                      &declare_html_faux_filter_label_control);

}  // namespace

void html_faux_filter_label_control::set_selected_fg(packed_color c) {
    if (c == selected_fg_) return;
    selected_fg_ = c;
    invalidate();
}

void html_faux_filter_label_control::draw(px_render_context* context, rect dirty) {
    // Only the text colour is swapped; link and monospace colours stay as they are, and
    // draw_in_fg() applies the opacity.
    draw_in_fg(context, row_is_selected(row_) ? selected_fg_ : fg(), dirty);
}
