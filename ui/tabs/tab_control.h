#pragma once
// One tab of a tab strip: the row control the model made for it (usually a
// label) and a close button, laid out inside the content margins. Clicks
// go to the model, a press can become a tab drag, a middle click closes
// the tab, and where neighbouring tabs cover it beyond the usual overlap
// the tab fades out toward their edge.

#include <string>
#include <vector>

#include "ui/button/button_control.h"
#include "ui/commands/command.h"
#include "ui/control/themed_control.h"
#include "ui/drag/drag_handler.h"

class tabset_control;

extern theme_class tab_control_class;
extern theme_class tab_close_button_class;

class tab_close_button : public button_control {
public:
    ::theme_class* theme_class() const override { return &tab_close_button_class; }

    void set_accent_color(packed_color c);
    packed_color accent_color() const { return accent_color_; }
    // The layer (0 to 3) tinted with the accent; a negative index tints none.
    int accent_tint_index() const { return accent_tint_index_; }
    void set_accent_tint_index(int index);
    packed_color accent_tint_modifier() const { return accent_tint_modifier_; }
    void set_accent_tint_modifier(packed_color c);

private:
    void retint();

    packed_color accent_color_{0};
    int accent_tint_index_ = -1;
    packed_color accent_tint_modifier_{0};
};

class tab_control : public themed_control {
public:
    enum class close_button_side { left = 0, right = 1 };

    // Adds the content (which may be null) and the close button, whose
    // click asks the owner to close the tab.
    tab_control(tabset_control* owner, control* content);
    ~tab_control() override;

    ::theme_class* theme_class() const override { return &tab_control_class; }
    bool on_input(input_event const& event) override;
    bool on_hover_enter() override;
    bool on_hover_leave() override;
    bool is_interactive() override { return true; }
    // Where neighbours cover the tab beyond the overlap it is clipped, and
    // faded toward their edge when the context's pixels can be read.
    void draw(px_render_context* context, rect dirty) override;
    void draw_overlay(px_render_context* context, rect dirty) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void child_size_changed(control* child) override;
    bool contains_point(double x, double y) override;
    void layout() override;
    bool clips_content() override { return false; }
    // Drawn apart from batches, so the clip of a covered tab reaches its
    // children on every context.
    bool draws_outside_frame() override { return true; }
    void create_commands(std::vector<command*>* out) override;

    tabset_control* owner() const { return owner_; }
    // The strip clears it when the tab leaves with an animation.
    void set_owner(tabset_control* owner) { owner_ = owner; }
    int row() const { return row_; }
    void set_row(int row) { row_ = row; }
    control* content() const { return content_.get(); }
    tab_close_button* close_button() const { return close_button_.get(); }

    // --- theme properties
    double max_margin_trim() const { return max_margin_trim_; }
    int max_margin_trim_pixels() const { return static_cast<int>(max_margin_trim_); }
    // Logical pixels in, device pixels stored.
    void set_max_margin_trim(int logical);
    close_button_side button_side() const { return side; }
    std::string close_button_side_name() const;
    // "left" or "right"; any other text is refused.
    void set_close_button_side_name(std::string const& name);

private:
    // The strip of pixels saved before the tab draws over it, in device
    // pixels, laid back through a ramp once the tab and its children are
    // drawn.
    struct saved_strip {
        std::vector<uint32_t> saved;
        int_rect area{};
        int first_column = 0;
        int columns = 0;
        bool from_left = false;
    };

    void save_strip(px_render_context* context, rect strip, bool from_left);

    tabset_control* owner_;
    SP<control> content_;
    SP<tab_close_button> close_button_;
    double max_margin_trim_ = 0;
    int row_ = -1;
    close_button_side side = close_button_side::right;
    bool in_hit_test = false;
    saved_strip fade;
};

// From a press on a tab until the pointer moves more than 5 units away
// (the tab drag begins), button 1 is released or escape is pressed.
class tab_drag_handler : public drag_handler {
public:
    tab_drag_handler(tabset_control* tabset, int row, vec2 press_point, vec2 grab_offset);
    ~tab_drag_handler() override;
    int handle_event(input_event const& event) override;

private:
    SP<tabset_control> tabset;
    int row;
    vec2 press_point;
    vec2 grab_offset;
};

// "context_menu": the owner shows the tab's menu at the "event" position.
class tab_context_menu_command : public command {
public:
    explicit tab_context_menu_command(tab_control* tab) : tab(tab) {}
    char const* name() const override { return "context_menu"; }
    void run(value const& args) override;

private:
    tab_control* tab;
};
