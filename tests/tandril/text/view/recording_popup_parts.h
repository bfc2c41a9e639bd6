/*
 * Implements the popup's drawing interfaces without drawing, so that a test can run popup code and
 * then look at what it asked for. Setters store their arguments in public fields, and getters
 * return fields the test can fill in beforehand. The window ties the parts together: it owns one
 * scroll area and one details pane, is handed the list from outside, and makes a new measuring row
 * on request. Nothing is computed from the stored values except row widths, so a test has to set
 * related values, such as a link and its rectangle, itself.
 */
#pragma once
// The drawing parts of a completion popup as plain records: a list of
// rows, its scroll area, a details pane with its minihtml line, measuring
// rows whose widths follow their texts, and a popup window that keeps what
// it was asked. Lengths are pixels chosen by the test.

#include <string>
#include <vector>

#include "html/html_line_control.h"
#include "tandril/text/control/interfaces/completion_row_sample.h"
#include "tandril/text/control/interfaces/popup_details_pane.h"
#include "tandril/text/control/interfaces/text_control_popup_window.h"
#include "ui/rows/list_control_interface.h"
#include "ui/scroll/scroll_area_interface.h"

namespace popup_testing {

// There is no table behind this list, so data_source gives null and code that needs rows must get
// them elsewhere. Calling reveal_row only appends the row to a history, and selected stays as the
// test set it.
class recording_list : public list_control_interface {
public:
    table_data_source* data_source() override { return nullptr; }
    void set_handler(table_control_handler* h) override { handler = h; }
    void set_rows_fill_width(bool fill) override { fills_width = fill; }
    void set_press_takes_focus(bool takes) override { press_takes_focus = takes; }
    int selected_row() override { return selected; }
    void reveal_row(int row) override { revealed.push_back(row); }
    double left_inset() override { return left; }
    double right_inset() override { return right; }
    void set_theme_class(substring names) override { theme_class = names.str(); }
    void set_base_colour(uint32_t packed) override { base_colour = packed; }

    table_control_handler* handler = nullptr;
    bool fills_width = false;
    // Starts as true, so a popup's request that presses leave the focus alone shows up as a change
    // to false.
    bool press_takes_focus = true;
    int selected = 0;
    std::vector<int> revealed;
    // The two insets differ, so a calculation that uses one in place of the other gives a
    // different result.
    double left = 3;
    double right = 5;
    std::string theme_class;
    uint32_t base_colour = 0;
};

// Bar width and step are inputs for the popup's size calculation, and the limits it arrives at are
// kept from the last call only.
class recording_scroll_area : public scroll_area_interface {
public:
    double vertical_bar_width() override { return bar; }
    double vertical_step() override { return step; }
    void set_viewport_limits(vec2 low, vec2 high) override {
        smallest = low;
        largest = high;
    }

    double bar = 12;
    double step = 20;
    vec2 smallest;
    vec2 largest;
};

class recording_html_line : public html_line_control {
public:
    void set_html(std::string const& text) override {
        // Counts real changes, so setting the same text again leaves the count alone. The
        // comparison has to come before the assignment, or the two would always be equal.
        if (text != html) ++changes;
        html = text;
    }
    // The link is not looked up in the html; target and rectangle are whatever the test has
    // stored.
    std::string first_link_target() override { return link_target; }
    rect first_link_rect() override { return link; }
    void set_font(std::string const& f, float s, uint32_t flags) override {
        face = f;
        size = s;
        font_flags = flags;
    }
    void set_text_colour(uint32_t packed) override { colour = packed; }

    std::string html;
    int changes = 0;
    std::string link_target;
    rect link;
    std::string face;
    float size = 0;
    uint32_t font_flags = 0;
    uint32_t colour = 0;
};

class recording_details_pane : public popup_details_pane {
public:
    void set_kind_name(std::string const& text) override { kind_name = text; }
    void set_font(popup_font const& f) override { font = f; }
    html_line_control& details_text() override { return html; }
    // The offered width is ignored, so the height does not follow the text or the wrapping.
    double preferred_height(double) override { return height; }

    std::string kind_name;
    popup_font font;
    recording_html_line html;
    double height = 0;
};

// A row as wide as a badge, its trigger and its annotation at `advance`
// pixels a byte, never wider than offered.
class measuring_row : public completion_row_sample {
public:
    explicit measuring_row(double advance) : advance(advance) {}
    void set_trigger(std::string const& text, match_positions const&) override { trigger = text; }
    void set_annotation(std::string const& text) override { annotation = text; }
    // The size of a std::string is in bytes, so a UTF-8 letter of two bytes counts as two
    // advances.
    double annotation_width() override { return advance * annotation.size(); }
    double preferred_width(double available) override {
        // With a badge of 16 and an advance of 7, the trigger "push" and the annotation "int" want
        // 16 + 7 * 7 = 65 pixels. Offered 100 the row answers 65, and offered 50 it answers 50.
        double const wanted = trigger_offset() + advance * (trigger.size() + annotation.size());
        return wanted < available ? wanted : available;
    }
    double trigger_offset() override { return badge; }

    // Fixed when the row is made, so changing the window's advance affects only rows made
    // afterwards.
    double const advance;
    double badge = 16;
    std::string trigger;
    std::string annotation;
};

class recording_popup_window : public text_control_popup_window {
public:
    // Both parts exist from construction, so the references handed out are valid before a list is
    // set and stay the same objects later on.
    recording_popup_window() : area(new recording_scroll_area), pane(new recording_details_pane) {}

    // Counts each call, also one with null, although the area object itself is never replaced. The
    // list is kept as a plain pointer and not owned.
    void set_list(list_control_interface* l) override {
        list = l;
        ++scroll_areas_made;
    }
    scroll_area_interface& scroll_area() override { return *area; }
    popup_details_pane& details_pane() override { return *pane; }
    // Unlike the html line's counter, this one goes up on every call, even if the pane was already
    // in that state.
    void set_details_pane_shown(bool shown) override {
        pane_shown = shown;
        ++pane_changes;
    }
    // The font is recorded but has no influence on the row's width, which comes from the advance
    // alone.
    SP<completion_row_sample> make_row_sample(popup_font const& font) override {
        sample_fonts.push_back(font);
        return SP<completion_row_sample>(new measuring_row(advance));
    }
    void move_anchor(int64_t point) override { anchors.push_back(point); }
    // The test decides the outcome through opens. With it false the call reports failure and also
    // leaves a window that was open marked as closed.
    bool place_and_open(double s) override {
        shift = s;
        open = opens;
        return open;
    }
    bool is_open() override { return open; }
    void close() override { open = false; }
    void set_theme_class(substring names) override { theme_class = names.str(); }
    void set_base_colour(uint32_t packed) override { base_colour = packed; }

    // Held by their concrete types so that a test can read the recorded fields, which the
    // interface references returned above do not show.
    SP<recording_scroll_area> area;
    SP<recording_details_pane> pane;
    list_control_interface* list = nullptr;
    int scroll_areas_made = 0;
    bool pane_shown = false;
    int pane_changes = 0;
    double advance = 7;
    std::vector<popup_font> sample_fonts;
    std::vector<int64_t> anchors;
    double shift = 0;
    bool opens = true;
    bool open = false;
    std::string theme_class;
    uint32_t base_colour = 0;
};

}  // namespace popup_testing
