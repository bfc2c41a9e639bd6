/*
 * Draws a themed bar joining a tab to its pane, skipping a rectangle with no width or height, and
 * repaints when set_bar stores a rectangle that differs. Its theme class is finalised after its
 * base class is ensured.
 */
#include "app/window/tabs/tab_connector.h"

theme_class tab_connector_class;

namespace {

void declare_tab_connector() {
    ensure_theme_class(&themed_control_class);
    tab_connector_class.finalise();
}

theme_class_registration tab_connector_registration(&tab_connector_class, "tab_connector", &themed_control_class,
                                                    &declare_tab_connector);

}  // namespace

void tab_connector::draw(px_render_context* context, rect) {
    if (bar_.x1 > bar_.x0 && bar_.y1 > bar_.y0) draw_layers(context, bar_);
}

void tab_connector::set_bar(rect bar) {
    if (bar.x0 == bar_.x0 && bar.x1 == bar_.x1 && bar.y0 == bar_.y0 && bar.y1 == bar_.y1) return;
    bar_ = bar;
    invalidate();
}
