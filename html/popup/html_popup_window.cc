/*
 * Drives an HTML control inside a scroll area and keeps its layout, scroll bars and content offset
 * in step. The constructor styles and fills the control, then asks for its images; while they are
 * pending the popup is not ready, so the base class holds placements back until the images
 * callback. New HTML or a changed style sheet goes through one fitting step.
 */
#include "html/popup/html_popup_window.h"

#include <algorithm>
#include <utility>

#include "html/dom_node.h"
#include "render/ui_scale.h"
#include "ui/scroll/scroll_area_control.h"

theme_class html_popup_window_class;

namespace {

void declare_html_popup_window() {
    ensure_theme_class(&themed_container_control_class);
    html_popup_window_class.finalise();
}

theme_class_registration html_popup_window_registration(&html_popup_window_class, "html_popup_window",
                                                        &themed_container_control_class,
                                                        &declare_html_popup_window);

}  // namespace

html_popup_window::html_popup_window(SP<html_control> content, std::string const& html,
                                     std::function<html_stylesheet()> provider,
                                     std::function<void(substring)> on_navigate, double max_width,
                                     double max_height)
    : content_(std::move(content)), style_provider(std::move(provider)) {
    content_offset_ = -1;
    set_theme_class("popup_control html_popup");
    if (style_provider) content_->set_stylesheet(style_provider());
    content_->set_html(html, html_content_markup);
    content_->on_navigate = std::move(on_navigate);
    scroll_area_ = SP<scroll_area_control>(new scroll_area_control(content_.get(), content_.get()));
    scroll_area_->max_size = {to_device_pixels(max_width), to_device_pixels(max_height)};
    add_child(scroll_area_.get());
    scroll_area_->update_scroll_bars();
    compute_content_offset();
    content_->request_images();
    // Asked after the request, so a document with nothing to wait for stays ready and can be
    // placed at once.
    if (content_->images_pending()) {
        set_ready(false);
        content_->on_images_loaded = [this] { set_ready(true); };
    }
}

html_popup_window::~html_popup_window() {
    // The control is shared and may outlive the popup, while the images callback captures this
    // popup's pointer.
    content_->on_images_loaded = nullptr;
    content_->on_navigate = nullptr;
}

void html_popup_window::compute_content_offset() {
    minihtml::document const* doc = content_->document();
    minihtml::element_node* body = doc && doc->root ? minihtml::find_body(doc->root.get()) : nullptr;
    // A body margin of 8 gives 7, and placement then moves the popup 7 to the left of its anchor
    // point.
    content_offset_ = body ? double(body->style.margin_left) - 1 : -1;
}

void html_popup_window::fit() {
    scroll_area_->update_scroll_bars();
    vec2 const limit = scroll_area_->max_size;
    // The content is laid out at the largest width before the scroll area takes its size. The
    // offset comes last, because new HTML or a new sheet may have changed the body's margin.
    content_->set_frame({0, 0, limit.x, limit.y});
    content_->layout(limit.x);
    scroll_area_->content_size_changed();
    compute_content_offset();
}

void html_popup_window::set_html(std::string const& html) {
    content_->set_html(html, html_content_markup);
    fit();
}

bool html_popup_window::refresh_style() {
    if (!style_provider) return false;
    html_stylesheet const fresh = style_provider();
    if (fresh == content_->stylesheet()) return false;
    content_->set_stylesheet(fresh);
    fit();
    return true;
}

size_constraints_answer html_popup_window::size_constraints(double w, double h) {
    // A width of zero or less passes through unchanged. With a largest width of 640, 1000 becomes
    // 640 and 400 stays.
    if (w > 0) w = std::min(w, scroll_area_->max_size.x);
    return themed_container_control::size_constraints(w, h);
}
