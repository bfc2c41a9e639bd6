#pragma once
// A popup that shows one HTML document, scrollable within a largest size,
// beside a text control. It is held back while its images are read, lines
// its body's text up with the anchor through its content offset, and takes
// a new style sheet from its provider when the scheme or font changes.

#include <functional>
#include <string>

#include "html/control/html_control.h"
#include "html/popup/text_control_popup.h"

class scroll_area_control;

extern theme_class html_popup_window_class;

class html_popup_window : public text_control_popup {
public:
    // Sizes in logical pixels.
    html_popup_window(SP<html_control> content, std::string const& html,
                      std::function<html_stylesheet()> style_provider, std::function<void(substring)> on_navigate,
                      double max_width, double max_height);
    ~html_popup_window() override;

    ::theme_class* theme_class() const override { return &html_popup_window_class; }
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    bool on_hover_rest(double, double) override { return true; }

    void set_html(std::string const& html);
    void set_on_navigate(std::function<void(substring)> callback) { content_->on_navigate = std::move(callback); }
    // A provider's sheet that differs is applied and the popup fitted
    // again; whether it changed.
    bool refresh_style();
    rect link_rect(size_t n) { return content_->link_rect(n); }

    // The content offset is the body's left margin less 1, or -1 without
    // a body.

    html_control* content() const { return content_.get(); }
    scroll_area_control* scroll_area() const { return scroll_area_.get(); }

private:
    void fit();
    void compute_content_offset();

    SP<html_control> content_;
    SP<scroll_area_control> scroll_area_;
    std::function<html_stylesheet()> style_provider;
};
