#pragma once
// tandril_minimap_control: the whole buffer of a text view in miniature
// beside it, every row two pixels high, with a box over the part the view
// shows. A click scrolls the view to the clicked text, dragging the box
// scrolls it continuously. Its own view shares the main view's selection
// and folds and inherits its settings, so both lay the text out alike.

#include <cstdint>
#include <optional>

#include "core/ref_counted.h"
#include "render/color.h"
#include "tandril/text/view/changed_rows.h"
#include "ui/control/control.h"

extern theme_class tandril_minimap_control_class;

class settings;
class TextBufferView;

class tandril_minimap_control : public control {
public:
    // `minimap_settings`, when given, is a further parent of the new view's
    // settings.
    tandril_minimap_control(SP<TextBufferView> main, SP<settings> minimap_settings);
    ~tandril_minimap_control() override;

    ::theme_class* theme_class() const override { return &tandril_minimap_control_class; }

    // The main view scrolled or resized: places the miniature in proportion.
    void sync_scroll();
    // Half the main view's line height, at least 1.
    double scale_divisor() const;
    // The box over the main view's part, in control coordinates.
    rect viewport_box() const;
    TextBufferView& minimap_view() const { return *mini; }
    TextBufferView& main_view() const { return *main; }
    bool scrolls_horizontally() const { return horizontal; }

    // Theme properties.
    packed_color viewport_color() const { return viewport_colour; }
    void set_viewport_color(packed_color c);
    float viewport_opacity() const { return viewport_opacity_; }
    void set_viewport_opacity(float opacity);

    // --- control
    bool on_input(input_event const& event) override;
    bool on_hover_leave() override;
    void draw(px_render_context* context, rect dirty) override;
    bool draws_own_frame() override { return true; }
    size_constraints_answer size_constraints(double width, double height) override;
    void layout() override;
    bool clips_content() override { return true; }

private:
    void read_settings();
    void press(vec2 window_point);
    // After an edit or a caret move: the rows they changed, or everything.
    void redraw_changed_rows();

    // What the last sync placed, so that an unchanged one redraws nothing.
    struct drawn_state {
        vec2 at;
        rect frame;
        float layout_width = 0;
        double scale = 0;
        rect box;
    };

    SP<TextBufferView> main;
    SP<TextBufferView> mini;
    std::optional<drawn_state> drawn;
    changed_rows rows{false};
    packed_color viewport_colour;
    float viewport_opacity_ = 1.0f;
    bool horizontal = false;
};

// The main view's viewport y for a box dragged so that its top is at
// `box_top` in the minimap: the box moves over the part of the minimap the
// miniature fills, the view in proportion over its scroll range.
double minimap_drag_position(tandril_minimap_control const& minimap, double box_top);
