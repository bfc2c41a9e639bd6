#pragma once
// A node of the retained tree of controls that one window owns: links to
// its parent and children (kept in ascending z-order, the first child the
// front-most), its frame in the parent's coordinates, the attribute bits
// and theme classes its theme matches, keyboard focus along the tree, the
// pass marks of the update and layout passes, animations, listeners and a
// table of named commands. Controls are reference counted; a parent holds
// one reference to each child. Main thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/safe_vector.h"
#include "core/substring.h"
#include "render/color.h"
#include "render/geometry.h"
#include "ui/control/message_handler.h"
#include "ui/theme/style_record.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_class.h"
#include "ui/theme/theme_class_list.h"

class command;
class control_animation;
class control_listener;
class drag_handler;
struct resize_handle;
class px_render_context;
class window;
struct pointer_gesture_state;
struct px_window_t;

// The attribute bits, named as theme rules spell them.
enum attribute_bit : uint64_t {
    attr_hover = 1ull << 0,
    attr_pressed = 1ull << 1,
    attr_clicked = 1ull << 2,
    attr_selected = 1ull << 3,
    attr_expanded = 1ull << 4,
    attr_horizontal = 1ull << 5,
    attr_left = 1ull << 6,
    attr_right = 1ull << 7,
    attr_dark = 1ull << 8,
    attr_dirty = 1ull << 9,
    attr_file_dark = 1ull << 10,
    attr_file_medium_dark = 1ull << 11,
    attr_file_medium = 1ull << 12,
    attr_file_light = 1ull << 13,
    attr_expandable = 1ull << 14,
    attr_transient = 1ull << 15,
    attr_selectable = 1ull << 16,
    attr_panel_visible = 1ull << 17,
    attr_confirm = 1ull << 18,
    attr_checked = 1ull << 19,
    attr_highlighted = 1ull << 20,
    attr_untracked = 1ull << 21,
    attr_ignored = 1ull << 22,
    attr_modified = 1ull << 23,
    attr_missing = 1ull << 24,
    attr_staged = 1ull << 25,
    attr_added = 1ull << 26,
    attr_deleted = 1ull << 27,
    attr_unmerged = 1ull << 28,
    attr_disabled = 1ull << 29,
    attr_scrollable = 1ull << 30,
    attr_hscrollable = 1ull << 31,
    attr_left_of_selected = 1ull << 32,
    attr_right_of_selected = 1ull << 33,
    attr_left_of_hover = 1ull << 34,
    attr_right_of_hover = 1ull << 35,
    attr_column_1 = 1ull << 36,  // to column_8 at bit 43
    attr_multiple = 1ull << 44,
    attr_left_overhang = 1ull << 45,
    attr_right_overhang = 1ull << 46,
};

// The bit of an attribute name, 0 for a name that is not one.
uint64_t attribute_named(substring name);

// Minimum, maximum and preferred size.
struct size_constraints_answer {
    vec2 minimum;
    vec2 maximum;
    vec2 preferred;
};

struct alignment_answer {
    double offset = 0;
    double height = 0;
};

extern theme_class control_class;

struct command_name_hash {
    std::size_t operator()(substring s) const { return static_cast<std::size_t>(hash_value(s)); }
};

class control : public message_handler, public ref_counted {
public:
    control();
    ~control() override;

    // --- messages (the message_handler operations control changes)
    bool on_input(input_event const& event) override;
    bool query_context(context_query const& query) override;
    bool cursor(int* out, double x, double y) override;
    command* find_command(substring name) override;

    // --- the control's own operations
    virtual ::theme_class* theme_class() const { return &control_class; }
    // Tears the subtree down when the last reference goes.
    void destroy() final;
    virtual bool is_interactive() { return false; }
    virtual void on_pointer_state_created(pointer_gesture_state*) {}
    virtual void draw(px_render_context*, rect) {}
    virtual void draw_overlay(px_render_context*, rect) {}
    virtual bool unclipped_children() { return false; }
    virtual bool draws_own_frame() { return false; }
    virtual bool draws_outside_frame() { return true; }
    virtual alignment_answer alignment_rect() { return {0, frame_.y1 - frame_.y0}; }
    virtual size_constraints_answer size_constraints(double available_width, double available_height);
    virtual void child_size_changed(control*) {}
    virtual bool contains_point(double, double) { return true; }
    virtual void on_window_changed() {}
    virtual void on_children_changed() {}
    virtual void on_parent_changed() {}
    // In the control's own coordinates; clipped to the frame at every level.
    virtual void invalidate_rect(rect r);
    virtual void update() {}
    virtual void layout() {}
    virtual bool clips_content() { return false; }
    virtual bool accepts_focus() { return false; }
    virtual void collect_focus_chain(std::vector<SP<control>>* out);
    virtual void hit_test(std::vector<SP<control>>* out, double x, double y);
    virtual void collect_focusable(std::vector<control*>* out);
    virtual control* focused_child() const { return focused_child_; }
    virtual rect bounds() const { return {0, 0, frame_.x1 - frame_.x0, frame_.y1 - frame_.y0}; }
    virtual void create_commands(std::vector<command*>* out);
    virtual void add_command_context(value_map*) {}
    virtual void on_theme_changed() {}
    virtual void on_style_changed() {}
    virtual bool accepts_property(uint16_t) { return true; }
    virtual void on_attributes_changed() {}
    virtual void on_focus_gained() {}
    virtual void on_focus_lost() {}
    virtual void on_scale_changed(double) {}
    virtual void init_style(style_record*) {}

    // --- resize handles (ui/drag/)
    // This control's handles, then its children's, moved by origin into the
    // caller's coordinates and cut by clip.
    virtual void collect_resize_handles(std::vector<resize_handle>* out, vec2 origin, rect clip);
    // Appends this control's own handles, in its own coordinates.
    virtual void add_resize_handles(std::vector<resize_handle>*, vec2, rect) {}
    // The drag for one of this control's handles; null when there is none.
    virtual SP<drag_handler> create_resize_drag(int, input_event const&);
    // A handle on one edge (0 left, 1 right, 2 top, 3 bottom) owned by the
    // parent, in the parent's coordinates.
    void add_edge_resize_handle(int edge, int id, std::vector<resize_handle>* out, double current, double minimum);
    // A resizer of this control's edge that lays the parent out again.
    SP<drag_handler> make_edge_resizer(double* target, int edge, input_event const& start, double minimum,
                                       double snap);
    SP<drag_handler> make_edge_resizer(function<double()> get, function<void(double)> set, int edge,
                                       input_event const& start, double minimum, double snap);

    // --- the tree
    void add_child(control* child);
    void remove_child(control* child);
    void set_z_order(int z);
    int z_order() const { return z_order_; }
    void set_window(::window* w);
    ::window* window() const { return window_; }
    control* parent() const { return parent_; }
    control* first_child() const { return first_child_; }
    control* last_child() const { return last_child_; }
    control* next_sibling() const { return next_sibling_; }
    control* previous_sibling() const { return previous_sibling_; }
    // The native window's scale, 1.0 without a window.
    double ui_scale() const;
    px_window_t* px_window() const;

    // --- visibility, attributes, styling
    void set_visible(bool visible);
    bool visible() const { return visible_; }
    uint64_t attributes() const { return attributes_; }
    void set_attributes(uint64_t bits, bool animated);
    void add_attributes(uint64_t bits, bool animated) { set_attributes(attributes_ | bits, animated); }
    void remove_attributes(uint64_t bits, bool animated) { set_attributes(attributes_ & ~bits, animated); }
    void toggle_attributes(uint64_t bits, bool animated) { set_attributes(attributes_ ^ bits, animated); }
    void set_attribute(uint64_t bits, bool on, bool animated) {
        set_attributes(on ? attributes_ | bits : attributes_ & ~bits, animated);
    }
    // Marks a control's place in a row of siblings for theme rules: `left`
    // on the first, `right` on the last, both on an only child.
    void set_edge_attributes(bool first, bool last);
    // Exactly one of the four lightness attributes, by the colour's
    // brightest channel.
    void set_lightness_attributes(color c);
    void set_theme_class(substring names);
    void set_theme_class_list(theme_class_list const& list);
    theme_class_list theme_classes() const;
    void set_theme(::theme* t);
    ::theme* current_theme() const { return theme_.get(); }
    bool apply_style(bool animated);
    bool restyle_subtree(bool animated);
    void reset_theme_properties();

    // --- focus
    // Points the focused children from the stop (the root when null) down
    // here. Only with a null stop is the native window asked to take focus.
    void focus(control* stop);
    void take_focus(control* stop);
    bool is_in_focus_chain() const;
    bool has_focus() const { return is_in_focus_chain() && !focused_child_; }
    // The focus slot, then every listener's.
    void send_focus_gained();
    void send_focus_lost();

    // --- listeners and commands
    void add_listener(control_listener* listener);
    void remove_listener(control_listener* listener);
    void clear_commands();

    // --- geometry and passes
    rect frame() const { return frame_; }
    void set_frame(rect r);
    void set_position(vec2 p);
    // Sets the frame by moving the pixels its parent shows by the corner's
    // move, when it is the parent's only child and covers the parent before
    // and after, by whole pixels and the window can; what other controls
    // draw over those pixels is painted again. The caller knows the pixels
    // stay right when the size changes too. A strip `still_left` wide at
    // the parent's left edge, which the control draws in place whatever its
    // position, stays put when it moves only sideways; it cannot move both
    // ways then. False, with nothing done, otherwise.
    bool move_painted_pixels(rect to, double still_left);
    // Keeps the top-left corner; the size becomes the minimum asked at (0, 0).
    void size_to_minimum();
    // Adds the child when it has no parent, or removes it when attached is
    // false and it has one.
    void set_child_attached(control* child, bool attached);
    rect rect_in_window() const;
    rect visible_rect_in_window() const;
    void set_needs_layout();
    void set_needs_update();
    void layout_if_needed();
    void update_if_needed();
    void propagate_scale_change(double scale);
    void invalidate() { invalidate_rect(bounds()); }
    bool needs_layout() const { return needs_layout_; }
    bool descendant_needs_layout() const { return descendant_needs_layout_; }
    bool needs_update() const { return needs_update_; }
    bool descendant_needs_update() const { return descendant_needs_update_; }

    // --- animations
    // Replaces one of the same kind; does not invalidate.
    void add_animation(control_animation* animation);
    void remove_animation(uint16_t kind);
    control_animation* find_animation(uint16_t kind);
    bool has_animations() const { return !animations_.empty(); }
    // Whether any animation is left.
    bool step_animations(double seconds);
    void draw_animations(px_render_context* context, rect clip);

    // A new texture slot of ceil(width x scale) by ceil(height x scale)
    // pixels holding the control and its children drawn at that scale,
    // laid out first when it needs it. The caller owns the slot's use.
    uint32_t render_to_texture(double scale);

    // The touch recogniser, made on the first touch event; null before.
    pointer_gesture_state* gesture_state() const { return pointer_gesture_state_.get(); }

private:
    void insert_into_list(control* child);
    void unlink_from_parent();
    template <class F>
    void notify_listeners(F&& call);

    int z_order_ = 0;
    ::window* window_ = nullptr;
    control* parent_ = nullptr;
    control* first_child_ = nullptr;
    control* last_child_ = nullptr;
    control* next_sibling_ = nullptr;
    control* previous_sibling_ = nullptr;
    control* focused_child_ = nullptr;
    safe_vector<control_animation*> animations_;
    safe_vector<control_listener*> listeners_;
    rect frame_;
    std::unique_ptr<std::unordered_map<substring, command*, command_name_hash>> command_table_;
    std::unique_ptr<pointer_gesture_state> pointer_gesture_state_;
    theme_class_list theme_classes_;
    SP<::theme> theme_;
    uint64_t attributes_ = 0;
    bool visible_ = true;
    bool needs_update_ = false;
    bool descendant_needs_update_ = false;
    bool needs_layout_ = false;
    bool descendant_needs_layout_ = false;
};

// Sends focus lost down a control's focused chain, the deepest first.
void send_focus_lost_down(control* top);
// Applies every entry of the record in entry order: literal and computed
// items set at once, animated and keyframed ones through property
// animations when animated (or their end value when not).
void apply_style_record(control* styled, style_record const& record, bool animated);
