#pragma once
// The root control of a top-level window: a background strip above the
// window's own content, and the theme's title-bar colours and light or
// dark style passed on to the native window, which colours its title bar
// with them. Where the native window reports no strip height the content
// fills the window.

#include "ui/control/control.h"
#include "ui/title_bar/title_bar_values.h"

class title_bar_background_control;

extern theme_class title_bar_control_class;

class title_bar_control : public control {
public:
    explicit title_bar_control(control* content);
    ~title_bar_control() override;

    ::theme_class* theme_class() const override { return &title_bar_control_class; }
    // Never consumes an event; full-screen changes lay the strip out again.
    bool on_input(input_event const& event) override;
    void on_window_changed() override { update_title_bar(); }
    void layout() override;
    bool clips_content() override { return false; }
    void on_style_changed() override { update_title_bar(); }
    void on_focus_gained() override { update_title_bar(); }
    void on_focus_lost() override { update_title_bar(); }

    // Passes the colours and style to the native window; a new strip
    // height lays out again, a new colour redraws.
    void update_title_bar();

    title_bar_color fg() const { return fg_; }
    void set_fg(title_bar_color c) { fg_ = c; }
    title_bar_color bg() const { return bg_; }
    void set_bg(title_bar_color c) { bg_ = c; }
    px_title_bar_style_t style() const { return style_; }
    void set_style(px_title_bar_style_t s) { style_ = s; }

    title_bar_background_control* background() const { return background_.get(); }
    control* content() const { return content_.get(); }
    double title_bar_height() const { return metrics.height; }
    bool hides_in_full_screen() const { return hide_in_full_screen; }

private:
    bool hide_in_full_screen = false;
    px_title_bar_metrics metrics;
    title_bar_color fg_;
    title_bar_color bg_;
    px_title_bar_style_t style_ = px_title_bar_system;
    SP<title_bar_background_control> background_;
    SP<control> content_;
};
