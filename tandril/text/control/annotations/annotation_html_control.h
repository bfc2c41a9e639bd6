#pragma once
// annotation_html_control: one plug-in annotation. Inline it stands one line
// high at the right of its line, showing its first line behind a coloured
// bar, with a fade and "⏎" when more is hidden; in the popup it shows in
// full. While a popup is open the inline ones are drawn dimmed.

#include <cstdint>
#include <string>

#include "core/function.h"
#include "html/control/html_control.h"
#include "tandril/text/control/annotations/annotation_pixels.h"
#include "tandril/text/token/buffer/region_entry.h"

class UnicodeFont;
class button_control;

class annotation_html_control : public html_control {
public:
    explicit annotation_html_control(bool in_popup);
    ~annotation_html_control() override;

    // A close button that calls `on_close` once a click.
    void add_close_button(function<void()> on_close);
    bool has_close_button() const { return close_button != nullptr; }
    button_control* close() const { return close_button.get(); }

    // The style sheet over the base one; a changed one lays the content
    // out again.
    void set_css(std::string const& css);
    void set_dimmed(bool dimmed);
    bool dimmed() const { return dimmed_; }
    // From a colour text; 0, for the theme's colour, when unreadable.
    void set_colour(substring text);
    uint32_t colour() const { return colour_; }

    // The content's size, laid out once.
    vec2 content_size();
    bool more_than_one_line();
    double preferred_width();
    double preferred_height();

    // The set whose record it shows.
    SP<region_annotations> set;
    int64_t line_end = 0;
    double right_space = 0;
    double overhang = 0;
    double line_height = 0;
    bool in_popup;
    bool hovered = false;
    bool several = false;
    bool cut = false;
    // What draws the "⏎" and its colour, the view's text font.
    UnicodeFont* mark_font = nullptr;
    uint32_t mark_colour = 0xFF000000;
    // Called with the annotation when a button opens the popup.
    function<void(annotation_html_control&)> on_open;

    bool on_input(input_event const& event) override;
    bool on_hover_rest(double x, double y) override;
    bool on_hover_leave() override;
    void draw(px_render_context* context, rect dirty) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    bool clips_content() override { return true; }

    // Whether the fade and the mark show: more hidden than the first line.
    bool shows_more_mark();

    // Whether the pixels of the look it last drew are kept.
    bool keeps_pixels() const { return pixels.holds(); }

private:
    double left_space() const;
    uint32_t bar_colour() const;
    annotation_look look();
    bool shows_images();
    void draw_own(px_render_context* context, rect dirty);

    bool dimmed_ = false;
    uint32_t colour_ = 0;
    bool has_size = false;
    vec2 size_;
    SP<button_control> close_button;
    annotation_pixels pixels;
    // Whether the document of a content generation holds images, which
    // arrive later than it and so are never kept as pixels.
    uint64_t images_checked = ~uint64_t{0};
    bool has_images = false;
};
