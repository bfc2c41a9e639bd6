#pragma once
// overlay_control: what a pane shows in front of its sheets (the command
// palette, quick panels, goto anything, an add-on's own), one at a time.
// The pane that hosts it is its handler; wheel turns and a resting pointer
// stop at the overlay, so nothing under it reacts.

#include "core/value.h"
#include "ui/control/control.h"

class sheet;

class overlay_control : public control {
public:
    class handler {
    public:
        virtual ~handler() = default;
        virtual void hide_overlay() = 0;
        // Offered every key the overlay receives first; true takes it.
        virtual bool on_key(input_event const& event) = 0;
    };

    // The fixed name the pane keeps the overlay under.
    virtual char const* name() const = 0;
    // Attached to the pane, or shown again: builds its content for the
    // active sheet (may be null) and the arguments.
    virtual void show(sheet* active, value const& args) = 0;
    // Asked when shown again while it has the focus; false lets the pane
    // hide it.
    virtual bool show_again(value const&) { return false; }
    // Being taken away: drops its content.
    virtual void hide() {}
    virtual void on_group_changed() {}
    virtual void on_sheet_activated(sheet*) {}

    bool on_input(input_event const& event) override;
    bool on_hover_rest(double, double) override { return true; }

    // Set by the pane that registers it; null while unhosted.
    handler* host = nullptr;
};
