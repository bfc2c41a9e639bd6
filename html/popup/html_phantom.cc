/*
 * Holds a piece of HTML with its style and builds a fresh control from them on demand, both for
 * display and for measuring, with the sizes of recent measurements kept by width.
 */
#include "html/popup/html_phantom.h"

#include <cmath>

#include "html/popup/html_phantom_container_control.h"

html_phantom::html_phantom(std::string html, uint32_t content_flags, std::function<html_stylesheet()> style_provider,
                           std::function<void(substring)> on_navigate)
    : on_navigate(std::move(on_navigate)), html(std::move(html)), content_flags(content_flags),
      style_provider(std::move(style_provider)) {
    // The parameter of the same name has been moved from, so the test and the call must go through
    // the member.
    if (this->style_provider) style = this->style_provider();
}

std::pair<double, double> html_phantom::measure(TokenRun const*, double w, double) {
    for (size_entry const& e : size_cache) {
        // A blank slot must not pass for an answer at width 0. A real one has a measured width of
        // at least 1 there, as a preferred width of 0 is stored as 0 + 1.
        if (e.width == w && (e.measured_width != 0 || e.measured_height != 0 || w != 0)) {
            return {e.measured_width, e.measured_height};
        }
    }
    SP<control> measured = create_control();
    measured->set_frame({0, 0, w, 0});
    measured->layout();
    vec2 const preferred = measured->size_constraints(w, 0).preferred;
    std::pair<double, double> const answer{std::ceil(preferred.x) + 1, std::ceil(preferred.y)};
    size_cache[next_cache_slot] = {w, answer.first, answer.second};
    // The four slots are filled in turn, so a fifth width replaces the first.
    next_cache_slot = (next_cache_slot + 1) % 4;
    return answer;
}

SP<control> html_phantom::create_control() {
    ++controls_made;
    SP<html_phantom_container_control> container(new html_phantom_container_control);
    container->set_insets(insets_);
    SP<html_control> content(new html_control);
    content->set_stylesheet(style);
    content->set_html(html, content_flags);
    content->on_navigate = on_navigate;
    container->add_child(content.get());
    return container;
}

bool html_phantom::refresh_style() {
    if (!style_provider) return false;
    html_stylesheet const fresh = style_provider();
    if (fresh == style) return false;
    style = fresh;
    // The cached sizes were measured with the old style. Controls made earlier are not updated
    // here; true tells the caller that the style has changed.
    for (size_entry& e : size_cache) e = size_entry();
    next_cache_slot = 0;
    return true;
}
