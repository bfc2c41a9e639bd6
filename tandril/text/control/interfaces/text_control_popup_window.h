#pragma once
// A popup hung from a text position of a text control's view. Its body is a
// column: a list's scroll area on top and, while shown, a details pane
// below; only the scroll area stretches. The popup places itself at its
// anchor when asked and keeps itself on screen. Lengths in pixels.

#include <cstdint>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "tandril/text/control/interfaces/popup_font.h"

class completion_row_sample;
class list_control_interface;
class popup_details_pane;
class scroll_area_interface;

class text_control_popup_window : public virtual ref_counted {
public:
    // Puts a new scroll area around the list at the top of the body,
    // replacing the one there, and focuses the list inside the popup.
    virtual void set_list(list_control_interface* list) = 0;
    virtual scroll_area_interface& scroll_area() = 0;
    virtual popup_details_pane& details_pane() = 0;
    // Inserts the details pane as the body's second child, or takes it out.
    virtual void set_details_pane_shown(bool shown) = 0;
    virtual SP<completion_row_sample> make_row_sample(popup_font const& font) = 0;

    // Marks the popup for placing again when the point's layout position
    // changed.
    virtual void move_anchor(int64_t text_point) = 0;
    // Places the popup `shift` to the left of its anchor and opens it;
    // whether it is open.
    virtual bool place_and_open(double shift) = 0;
    virtual bool is_open() = 0;
    // Detaches it from its native window and from its parent.
    virtual void close() = 0;

    virtual void set_theme_class(substring names) = 0;
    // A packed colour for the body and the details pane, which set their
    // lightness attributes from it.
    virtual void set_base_colour(uint32_t packed) = 0;
};
