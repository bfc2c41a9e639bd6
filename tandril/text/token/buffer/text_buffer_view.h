#pragma once
// TextBufferView: one view on a buffer: its selection object, its own
// settings layer over the buffer's, the decoded view style, the colour
// scheme, the renderer that lays its text out, the viewport and zoom, the
// plug-in status texts and four listener lists. Every editing command works
// on a view, never on a bare buffer. Main thread only.
//
// The buffer reaches a view only through the virtual members and the inline
// ones here; the rest, and TextBuffer::create_view, are defined by the
// views' library (tandril/text/view/), so the buffer's links nothing of it.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "render/geometry.h"
#include "tandril/text/control/interfaces/token_renderer.h"
#include "tandril/text/syntax/next_buffer_id.h"
#include "tandril/text/syntax/styler.h"
#include "tandril/text/syntax/view_style.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_listeners.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"

class control;
class FontFactory;

class TextBufferView : public ref_counted {
public:
    // Made by TextBuffer::create_view, which lists it.
    TextBufferView(SP<TextBuffer> viewed, FontFactory* fonts, bool read_now);
    ~TextBufferView() override;

    // What the buffer calls.
    // The buffer's layer was replaced: this view reads a fresh layer over it.
    virtual void set_settings(SP<settings> layer);
    virtual void read_settings();
    // The buffer's syntax changed.
    virtual void syntax_changed();
    // Around the buffer's replacing its storage by a loaded one.
    virtual void storage_swap_begins();
    virtual void storage_swap_ended();

    SP<settings> const& get_settings() const { return settings_; }
    SelectionSet const& selection() const { return view_selection->selection; }

    // The view's own font: "font_face" and "font_size" (clamped to 2..128
    // points) in pixels.
    std::pair<std::string, float> font_face_and_size() const;

    // Listeners, by owner.
    void add_activated_listener(void const* owner, function<void()>&& callback);
    void add_settings_listener(void const* owner, function<void()>&& callback);
    void add_folds_listener(void const* owner, function<void()>&& callback);
    void add_status_listener(void const* owner, function<void()>&& callback);
    void remove_listeners(void const* owner);
    void notify_settings_listeners();
    void notify_status_listeners();
    void notify_folds_listeners();
    void notify_highlight_listeners();

    // Selection and regions.
    // Breaks the buffer's undo merging first.
    SelectionSet& edit_selection();
    // From now on this view follows `other`'s selection object.
    void share_selection(TextBufferView const& other);
    std::map<uint32_t, region_entry>& regions() { return view_selection->regions; }
    // Installs a new fold set, rebuilds the renderer and tells the folds
    // listeners.
    void set_folds(SP<FoldData> folds);
    FoldData const& folds() const { return *view_selection->folds; }

    // Status texts: an empty text erases; an unchanged one does nothing.
    void set_status(std::string const& key, std::string const& text);
    void erase_status(std::string const& key);
    std::string status_text(std::string const& key) const;
    std::map<std::string, std::string> const& status_texts() const { return status; }

    // The control gained focus.
    void activate();

    // Renderer.
    void release_renderer();
    void acquire_renderer();
    void rebuild_renderer();
    void set_layout_width(float width);
    float effective_layout_width() const { return effective_layout_width(layout_width); }
    float effective_layout_width(float width) const;
    // Mini-diff strip width: 0 when hidden, else at least 4.
    float mini_diff_width() const;
    void visible_layout_items(std::vector<visible_layout_item>* out) const;

    // Viewport and coordinates, in window units unless said.
    void set_viewport_position(bool animate, double x, double y);
    void set_viewport_x(bool animate, double x);
    void set_viewport_y(bool animate, double y);
    void set_viewport_state(vec2 displayed, vec2 target);
    // The line height (paddings included) and the bottom padding.
    std::pair<double, double> line_height() const;
    vec2 layout_extents() const;
    vec2 layout_extents_for_width(float width) const;
    vec2 max_viewport_position() const;
    vec2 scrollable_extents() const;
    rect visible_layout_rect() const;
    SelectionRegion visible_region() const;
    vec2 window_to_layout(vec2 p) const { return {p.x * zoom_level, p.y * zoom_level}; }
    vec2 layout_to_window(vec2 p) const { return {p.x / zoom_level, p.y / zoom_level}; }
    int64_t text_point_at(vec2 window_point) const { return layout_to_text(window_to_layout(window_point)); }
    int64_t layout_to_text(vec2 layout_point) const;
    int64_t layout_to_text_up(vec2 layout_point) const;
    int64_t layout_to_text_down(vec2 layout_point) const;
    vec2 text_to_layout(int64_t point) const;
    vec2 text_to_layout_near(int64_t point, double x) const;
    bool is_over_selection(vec2 layout_point) const;
    double line_number_column_width() const;
    double gutter_width() const;
    rect text_area(double gutter, double left, double top, double right, double bottom) const;

    uint32_t const id;
    // The control that shows the view; not owned, null when none does.
    ::control* control = nullptr;
    // Told of every viewport move.
    function<void(bool, double, double)> viewport_callback;
    vec2 viewport_size;
    ViewStyle style;
    SP<Styler> color_scheme;
    SP<TextBuffer> const buffer;
    bool overwrite = false;
    bool find_matches_selection = false;
    // Cleared by every edit the buffer begins.
    bool find_highlights_current = false;
    vec2 viewport_target;
    vec2 viewport_displayed;
    float zoom_level = 1.0f;
    float layout_width = 0;
    SP<TokenRenderer> renderer;
    SP<TextBufferSelection> view_selection;

private:
    // The keys that live on the buffer's settings move there; true when any
    // did.
    bool move_buffer_settings();
    // The renderer to use: another view's equal one, else `candidate` when
    // it fits, else a new one.
    void acquire_renderer_preferring(SP<TokenRenderer> candidate);

    std::map<std::string, std::string> status;
    SP<settings> settings_;
    // Completed reads of the settings.
    uint64_t settings_reads = 0;
    // The renderer that last answered layout_extents_for_width for another
    // width than the view's: a scroll area asks for the width it is about to
    // give, and the view then takes this one over instead of laying the whole
    // text out again. Dropped with the renderer.
    mutable SP<TokenRenderer> width_probe;
    listener_list<> activated_listeners;
    listener_list<> settings_listeners;
    listener_list<> folds_listeners;
    listener_list<> status_listeners;
};
