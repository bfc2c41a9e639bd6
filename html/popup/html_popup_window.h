#pragma once
// A popup that shows one HTML document, scrollable within a largest size,
// beside a text control. It opens below its anchor's line, or above when
// more of it shows there, inside the root control of the text control's
// window; it is held back while its images are read, lines its body's text
// up with the anchor through its content offset, and takes a new style
// sheet from its provider when the scheme or font changes.

#include <functional>
#include <string>

#include "html/control/html_control.h"
#include "html/popup/popup_anchor.h"
#include "ui/control/themed_container_control.h"

class scroll_area_control;

extern theme_class html_popup_window_class;

class html_popup_window : public themed_container_control {
public:
    // Sizes in logical pixels.
    html_popup_window(SP<html_control> content, std::string const& html,
                      std::function<html_stylesheet()> style_provider, std::function<void(substring)> on_navigate,
                      double max_width, double max_height);
    ~html_popup_window() override;

    ::theme_class* theme_class() const override { return &html_popup_window_class; }
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    bool on_hover_rest(double, double) override { return true; }
    // Wheel turns over the popup stop here, so the text below never scrolls.
    bool on_input(input_event const& event) override;

    void set_html(std::string const& html);
    void set_on_navigate(std::function<void(substring)> callback) { content_->on_navigate = std::move(callback); }
    // A provider's sheet that differs is applied and the popup fitted
    // again; whether it changed.
    bool refresh_style();
    rect link_rect(size_t n) { return content_->link_rect(n); }

    // How far left of its anchor the popup stands: the body's left margin
    // less 1, or -1 without a body.
    double content_offset() const { return content_offset_; }
    // While not ready the popup is not placed; becoming ready runs the last
    // placing asked for meanwhile.
    void set_ready(bool ready);
    bool ready() const { return ready_; }
    // Places the popup at its anchor's line and opens it in the anchor's
    // host; false, and nothing changes, without a host or when the anchor
    // is out of sight. The anchor is not owned and outlives a held-back
    // placing.
    bool place(popup_anchor& anchor);
    bool is_open() const { return open_; }
    // The placement last chosen (popup_placement.h).
    int placement() const { return placement_; }
    // Takes it out of its host.
    void close();

    html_control* content() const { return content_.get(); }
    scroll_area_control* scroll_area() const { return scroll_area_.get(); }

private:
    void fit();
    void compute_content_offset();

    SP<html_control> content_;
    SP<scroll_area_control> scroll_area_;
    std::function<html_stylesheet()> style_provider;
    double content_offset_ = -1;
    bool ready_ = true;
    popup_anchor* deferred = nullptr;
    bool open_ = false;
    int placement_ = 0;
};
