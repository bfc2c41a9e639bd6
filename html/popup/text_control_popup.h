#pragma once
// The base of the popups a text control shows (the HTML popup, the
// completion list, the annotation popup): a control placed below or above
// its anchor's line, beside a rectangle, or at a point, so that as much of
// it as possible shows inside the text control's window. It is shown in a
// shadow among the host's children; the newest shadow stands in front.
// While not ready (its content still loading) placements are held back and
// the last one runs once it is ready. Main thread only.

#include <functional>
#include <span>

#include "core/main_thread_queue.h"
#include "html/popup/popup_anchor.h"
#include "ui/control/themed_container_control.h"

class text_control_popup_shadow;

extern theme_class text_control_popup_class;

class text_control_popup : public themed_container_control {
public:
    text_control_popup() = default;
    // Posts the on-hide callback, so that it runs after the popup is gone.
    ~text_control_popup() override;

    ::theme_class* theme_class() const override { return &text_control_popup_class; }

    // Hung at this point of the text control from now on instead of below
    // a line; it is placed there unclamped, at its largest size.
    void set_point(vec2 point, vec2 max_size);
    // Below the anchor's line, or above when more of it shows there; once
    // above, above is tried first. False, and nothing changes, without a
    // host or when the anchor is out of sight.
    bool place(popup_anchor& anchor);
    // To the left or the right of a rectangle in the host's coordinates.
    bool place_beside(popup_anchor& anchor, rect beside);
    // Becoming ready runs the last placement held back meanwhile.
    void set_ready(bool ready);
    bool ready() const { return ready_; }
    bool is_open() const { return open_; }
    // The placement last chosen (popup_placement.h, 8 at a point).
    int placement() const { return placement_; }
    // Where the popup shows, in its host's coordinates.
    rect placed_rect() const;
    // The shadow it shows in; null while closed.
    text_control_popup_shadow* shadow() const;
    // Takes it and its shadow out of the host.
    void close();
    bool hovered() const { return hovered_; }
    // Whether the pointer leaving armed the hide timer.
    bool hide_pending() const { return hide_timer != nullptr; }
    // Asks the popup to follow a style change; false when nothing changed.
    virtual bool refresh() { return false; }

    // How far left of its anchor the popup stands so that its content, not
    // its frame, lines up with the anchor.
    double content_offset() const { return content_offset_; }

    std::function<void()> on_hide;

    // Wheel turns over the popup stop here, so the text below never scrolls.
    bool on_input(input_event const& event) override;
    bool on_hover_enter() override;
    bool on_hover_leave() override;

    static constexpr int at_point = 8;
    static constexpr int hide_delay_ms = 575;

protected:
    double content_offset_ = 0;

private:
    bool choose(control* host, std::span<int const> candidates, rect anchor_rect);
    void open_in(control* host, rect frame);
    void cancel_hide_timer();

    SP<px_timeout_work_proxy> hide_timer;
    popup_anchor* owner = nullptr;
    std::function<void()> deferred;
    vec2 point;
    vec2 max_size;
    bool at_a_point = false;
    bool ready_ = true;
    bool open_ = false;
    bool hovered_ = false;
    int placement_ = 0;
};
