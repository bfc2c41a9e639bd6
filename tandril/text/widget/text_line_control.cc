/*
 * Frames a text widget and passes the theme on to it by two routes: tints go into the view's
 * style, the font into the buffer's settings layer. A style change runs both, while construction
 * and settings changes only retint. Focus events heard from the widget switch its highlight
 * attribute. The two builders at the end differ only in the content they frame, a bare scroll area
 * or a grid with a second control.
 */
#include "tandril/text/widget/text_line_control.h"

#include <utility>

#include "core/settings.h"
#include "ui/layout/grid_container_control.h"
#include "ui/scroll/scroll_area_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

theme_class text_line_control_class;

namespace {

void declare_text_line_control() {
    ensure_theme_class(&themed_container_control_class);
    add_property_impl("color_scheme_tint", &text_line_control::scheme_tint, &text_line_control::set_scheme_tint,
                      packed_color{0}, &text_line_control_class);
    add_property_impl("color_scheme_tint_2", &text_line_control::scheme_tint_2,
                      &text_line_control::set_scheme_tint_2, packed_color{0}, &text_line_control_class);
    add_compound_properties("font", &text_line_control::font, &text_line_control::writable_font,
                            &font_descriptor_class, &text_line_control_class);
    text_line_control_class.finalise();
}

theme_class_registration text_line_control_registration(&text_line_control_class, "text_line_control",
                                                        &themed_container_control_class,
                                                        &declare_text_line_control);

// The widget keeps its caret in view and its top line across edits itself:
// pins would move it. An input line has no room for bars.
SP<scroll_area_control> widget_scroll_area(tandril_text_control* widget) {
    // The widget is both the content and the scroll target.
    SP<scroll_area_control> area(new scroll_area_control(widget, widget));
    area->pin_top = area->pin_bottom = area->pin_right = false;
    area->show_scroll_bars = false;
    return area;
}

}  // namespace

text_line_control::text_line_control(SP<tandril_text_control> widget, SP<control> content)
    : widget_(std::move(widget)), content_(std::move(content)) {
    set_theme_class("text_line_control");
    add_child(content_.get());
    widget_->add_listener(this);
    // The callback holds a bare this, so the destructor must unregister it; the widget is shared
    // and may live on after the frame.
    widget_->current_view()->add_settings_listener(this, [this] { retint(); });
    retint();
}

text_line_control::~text_line_control() {
    widget_->current_view()->remove_listeners(this);
    widget_->remove_listener(this);
}

ViewStyle* text_line_control::target() { return &widget_->current_view()->style; }

void text_line_control::retint() {
    // Undone first because apply refuses to run over a tint already applied, and a changed tint
    // would otherwise never show.
    revert();
    apply();
    if (has_tint()) widget_->invalidate();
}

void text_line_control::on_style_changed() {
    themed_container_control::on_style_changed();
    retint();
    write_font();
}

// Makes the layer's own font entries match the theme's font: a face or size that is set is written
// if it differs, and an empty face or a size of 0 erases the entry. Listeners are notified once at
// the end, and only if something changed.
void text_line_control::write_font() {
    // The view keeps its font in its buffer's layer, which the widget owns.
    settings& shown = *widget_->current_view()->buffer->get_settings();
    bool changed = false;
    std::string const face = font_.face();
    if (!face.empty()) {
        value const* now = shown.get_own("font_face");
        // The kind is tested before the string is read, so an entry of another kind is simply
        // replaced.
        if (!now || now->kind() != vkSTRING || now->as_string() != face) {
            shown.set("font_face", value(face));
            changed = true;
        }
    } else {
        // Without this, a face written under an earlier theme would stay in the layer after the
        // theme stopped naming one.
        changed = shown.erase("font_face");
    }
    float const size = font_.pixel_size();
    if (size != 0) {
        value const* now = shown.get_own("font_size");
        // The float size is widened to double both when stored and when compared, so an unchanged
        // 13.3 compares equal and causes no new write. An entry of another numeric kind is
        // replaced even if its value is the same.
        if (!now || now->kind() != vkDOUBLE || now->as_double() != size) {
            shown.set("font_size", value::make_double(size));
            changed = true;
        }
    } else if (shown.erase("font_size")) {
        changed = true;
    }
    // Stopping here keeps a restyle with the same font from notifying the settings listeners; only
    // a tinted widget is redrawn.
    if (!changed) {
        if (has_tint()) widget_->invalidate();
        return;
    }
    shown.notify_changed();
    widget_->invalidate();
}

// The argument is ignored, since this listener is registered on one widget only.
void text_line_control::on_focus_gained(control*) { widget_->add_attributes(attr_highlighted, true); }

void text_line_control::on_focus_lost(control*) { widget_->remove_attributes(attr_highlighted, true); }

SP<text_line_control> create_text_line_control(SP<tandril_text_control> widget) {
    // Built in its own statement because the next one moves from widget; within a single call the
    // order of the two arguments would not be guaranteed.
    SP<scroll_area_control> area = widget_scroll_area(widget.get());
    return SP<text_line_control>(new text_line_control(std::move(widget), std::move(area)));
}

SP<text_line_control> framed_input_with_control(SP<tandril_text_control> widget, SP<control> beside) {
    SP<grid_container_control> grid(new grid_container_control(1, 2));
    grid->row_weights = {1.0f};
    // Only the first column grows: in a frame 300 wide with a 40 wide control beside it, the
    // widget gets 300 - 40 - 4 = 256.
    grid->column_weights = {1.0f, 0.0f};
    grid->set_outside_spacing(0);
    grid->set_inside_spacing(4);
    SP<scroll_area_control> area = widget_scroll_area(widget.get());
    grid->add_child(area.get(), 0, 0, grid_align_left | grid_align_top);
    // No alignment flag is given, which centres the control in its cell, while the scroll area is
    // aligned to the top left.
    grid->add_child(beside.get(), 0, 1, 0);
    return SP<text_line_control>(new text_line_control(std::move(widget), std::move(grid)));
}
