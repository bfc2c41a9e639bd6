#pragma once
// The completion list's popup in the text control's window: the list's
// scroll area on top and, while shown, the details pane below (the kind
// name beside a line of minihtml), hung from a text point of the control's
// view so that the trigger text lines up with the typed word. Main thread
// only.

#include <cstdint>

#include "html/popup/popup_anchor.h"
#include "html/popup/text_control_popup.h"
#include "tandril/text/control/interfaces/popup_details_pane.h"
#include "tandril/text/control/interfaces/text_control_popup_window.h"
#include "ui/scroll/scroll_area_interface.h"

class completion_popup_body;
class html_line_label;
class label_control;
class scroll_area_control;
class table_control;
class tandril_text_control;

extern theme_class completion_popup_class;

// The popup control itself, anchored at its own text point.
class completion_popup_control : public text_control_popup, public popup_anchor {
public:
    completion_popup_control(tandril_text_control& owner, int64_t point);
    ~completion_popup_control() override;

    ::theme_class* theme_class() const override { return &completion_popup_class; }

    completion_popup_body& body() const { return *body_; }
    void set_anchor_point(int64_t at) { point = at; }
    int64_t anchor_point() const { return point; }
    // Stands `shift` left of the anchor; whether it is open.
    bool place_at_anchor(double shift);

    // --- popup_anchor
    control* host() override;
    bool anchor_line(popup_anchor_line* out) override;
    vec2 control_origin() override;
    bool hides_when_left(control const*) override { return false; }
    void hide_popup() override;

private:
    tandril_text_control& owner;
    int64_t point;
    SP<completion_popup_body> body_;
};

// The column inside the popup: the list's scroll area sized within its
// limits, then the details pane while shown.
class completion_popup_body : public control {
public:
    completion_popup_body();
    ~completion_popup_body() override;

    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;

    void set_list(table_control* list);
    table_control* list() const { return list_; }
    scroll_area_control* area() const { return area_.get(); }
    void set_details_shown(bool shown);
    bool details_shown() const { return details_shown_; }
    void set_viewport_limits(vec2 smallest, vec2 largest);
    double details_height(double width);

    SP<label_control> kind_name;
    SP<html_line_label> details;

private:
    double list_height();

    table_control* list_ = nullptr;
    SP<scroll_area_control> area_;
    SP<control> details_row;
    bool details_shown_ = false;
    vec2 smallest;
    vec2 largest;
};

// The popup as the completion window drives it.
class completion_popup : public text_control_popup_window,
                         public scroll_area_interface,
                         public popup_details_pane {
public:
    completion_popup(tandril_text_control& owner, int64_t point);
    ~completion_popup() override;

    completion_popup_control& shown() const { return *popup; }

    // --- text_control_popup_window
    void set_list(list_control_interface* list) override;
    scroll_area_interface& scroll_area() override { return *this; }
    popup_details_pane& details_pane() override { return *this; }
    void set_details_pane_shown(bool shown) override;
    SP<completion_row_sample> make_row_sample(popup_font const& font) override;
    void move_anchor(int64_t text_point) override { popup->set_anchor_point(text_point); }
    bool place_and_open(double shift) override { return popup->place_at_anchor(shift); }
    bool is_open() override { return popup->is_open(); }
    void close() override { popup->close(); }
    void set_theme_class(substring names) override;
    void set_base_colour(uint32_t packed) override;

    // --- scroll_area_interface
    double vertical_bar_width() override;
    double vertical_step() override;
    void set_viewport_limits(vec2 smallest, vec2 largest) override;

    // --- popup_details_pane
    void set_kind_name(std::string const& text) override;
    void set_font(popup_font const& font) override;
    html_line_control& details_text() override;
    double preferred_height(double width) override;

private:
    SP<completion_popup_control> popup;
};
