#pragma once
// dialog_panel_control: a bottom panel, which its window shows across the
// lower edge under the panes, one at a time (see panel_host). The console,
// output, find and input panels derive from it. The window drives every
// panel through the virtual operations below; a panel calls back into its
// window through `host`.
//
// Main thread only.

#include <string>

#include "core/substring.h"
#include "core/value.h"
#include "core/value_map.h"
#include "ui/control/control.h"

class history_list;
class sheet;

extern theme_class dialog_panel_control_class;

// The layout width a panel's wrapping text view starts with: until the
// panel is first laid out its width is 0, at which wrapping would give
// every character a row of its own for each line written.
inline constexpr float unshown_text_layout_width = 1000;

class dialog_panel_control : public control {
public:
    // What a panel asks of the window that shows it.
    class handler {
    public:
        virtual ~handler() = default;
        // Hides the window's shown panel without cancelling it.
        virtual void hide_panel() = 0;
        virtual void focus_sheet(sheet* s) = 0;
    };

    ::theme_class* theme_class() const override { return &dialog_panel_control_class; }
    // Tab and shift+Tab move the focus among the panel's controls, unless a
    // control in the focus chain shows an auto-complete list.
    bool pre_handle_input(input_event const& event) override;
    // A grown minimum raises a height already set, then the parent hears.
    void child_size_changed(control* child) override;
    // A panel is as large as its content, its first child, which fills it.
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;

    // The key in the window's panel map and in its state object.
    virtual substring name() const = 0;
    // "input", "console", "output", or a find panel's own.
    virtual substring type() const = 0;
    // Keeps the panel out of the status bar's and the plug-ins' lists.
    virtual bool is_unlisted() const { return false; }
    // Each time the window shows the panel or gives it the focus again;
    // `active` is the window's active sheet (may be null).
    virtual void show(sheet* active, value const& args) = 0;
    // Whether showing the shown panel again applies the arguments instead of
    // hiding it (the "show_panel" command's caption asks).
    virtual bool reapplies_on_show(value const&) { return false; }
    // Shown again while shown and focused, without "toggle".
    virtual bool on_show_again(value const&) { return false; }
    // Taken out of the window.
    virtual void on_hidden() = 0;
    // Before on_hidden when hidden with cancel.
    virtual void on_cancel() {}
    virtual void on_sheet_activated(sheet* s) = 0;
    // Writes "height"; true keeps the object under the panel's name.
    virtual bool save_state(value_map* state);
    // Reads "height" when it is a finite number not below 0.
    virtual void load_state(value_map const& state);
    // The window gained the focus while a "find" panel is shown.
    virtual void on_window_focus_gained() {}
    // A panel that runs searches of its own: whether one runs, and
    // cancelling it (the window's "cancel_find").
    virtual bool is_searching() const { return false; }
    virtual void cancel_search() {}

    // Set by the window that registers the panel.
    handler* host = nullptr;
    // Window units; 0 until first sized, then as the user or theme left it.
    double height = 0;
};

// Enter or keypad Enter pressed without a modifier key: what submits a
// panel's input line.
bool is_plain_enter(input_event const& event);
// "height", then "history", as the panels with an input line keep them.
void save_panel_state(dialog_panel_control& panel, history_list const& history, value_map* state);
void load_panel_state(dialog_panel_control& panel, history_list* history, value_map const& state);
