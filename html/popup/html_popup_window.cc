#include "html/popup/html_popup_window.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "html/dom_node.h"
#include "platform/interfaces/input_event.h"
#include "render/ui_scale.h"
#include "ui/control/popup_placement.h"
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
    if (content_->images_pending()) {
        ready_ = false;
        content_->on_images_loaded = [this] { set_ready(true); };
    }
}

html_popup_window::~html_popup_window() {
    content_->on_images_loaded = nullptr;
    content_->on_navigate = nullptr;
}

void html_popup_window::compute_content_offset() {
    minihtml::document const* doc = content_->document();
    minihtml::element_node* body = doc && doc->root ? minihtml::find_body(doc->root.get()) : nullptr;
    content_offset_ = body ? double(body->style.margin_left) - 1 : -1;
}

void html_popup_window::fit() {
    scroll_area_->update_scroll_bars();
    vec2 const limit = scroll_area_->max_size;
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
    if (w > 0) w = std::min(w, scroll_area_->max_size.x);
    return themed_container_control::size_constraints(w, h);
}

void html_popup_window::set_ready(bool ready) {
    ready_ = ready;
    if (ready_ && deferred) {
        popup_anchor* anchor = std::exchange(deferred, nullptr);
        place(*anchor);
    }
}

bool html_popup_window::on_input(input_event const& event) {
    return event.kind == scroll || themed_container_control::on_input(event);
}

namespace {

// Open at the left and right: an anchor of no width at the visible edge
// still counts.
bool within(rect const& anchor, rect const& visible) {
    return anchor.x0 <= visible.x1 && visible.x0 <= anchor.x1 && anchor.y0 < visible.y1 && visible.y0 < anchor.y1;
}

// Shown popups stand in front of the host's other children.
constexpr int popup_z_order = -3;

}  // namespace

bool html_popup_window::place(popup_anchor& anchor) {
    if (!ready_) {
        deferred = &anchor;
        return true;
    }
    control* host = anchor.host();
    popup_anchor_line line;
    if (!host || !anchor.anchor_line(&line)) return false;
    double const a = line.x - content_offset_ - content_margin().x0;
    rect const anchor_rect{std::min(a, line.text_left), line.top, a, line.top + std::floor(line.height)};
    rect visible = line.visible;
    visible.y1 += 1;
    if (a < 1) visible.x0 = std::min(visible.x0, a);
    if (!within(anchor_rect, visible)) return false;

    rect const container = host->bounds();
    vec2 const size = size_constraints(container.x1 - container.x0, container.y1 - container.y0).preferred;
    int const below_first[] = {popup_below_right, popup_above_right};
    int const above_first[] = {popup_above_right, popup_below_right};
    placed_popup const placed = choose_popup_placement(
        placement_ == popup_above_right ? above_first : below_first, anchor_rect, container, size);
    placement_ = placed.placement;
    if (parent() != host) {
        if (parent()) parent()->remove_child(this);
        set_z_order(popup_z_order);
        host->add_child(this);
    }
    set_frame(placed.frame);
    set_visible(true);
    open_ = true;
    return true;
}

void html_popup_window::close() {
    deferred = nullptr;
    open_ = false;
    if (parent()) parent()->remove_child(this);
}
