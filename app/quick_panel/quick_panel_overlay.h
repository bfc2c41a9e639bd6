#pragma once
// quick_panel_overlay: one filterable list in a frame over a pane, for the
// lists plug-ins ask for and goto symbol in project. The caller prepares it
// with its source, handler and completion, then has the window show it; the
// completion is called exactly once: with the chosen entry, or with -1 on
// Escape, focus loss, the window going or the panel being replaced.
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "app/quick_panel/filter_window.h"
#include "app/window/panes/overlay_control.h"

class TextServices;
class themed_container_control;

class quick_panel_overlay : public overlay_control {
public:
    // Flags.
    static constexpr int monospace = 1;
    static constexpr int keep_open_on_focus_loss = 2;
    // Starts with the remembered text and ignores the selected index.
    static constexpr int restore_filter_text = 4;

    using completion = std::function<void(int entry, input_event const& event)>;

    quick_panel_overlay();
    ~quick_panel_overlay() override;

    char const* name() const override { return "quick_panel"; }
    // Makes the list; a completion still pending hears -1 first. Without a
    // state of its own the overlay's, emptied, is used; a null frame class
    // is "overlay_control".
    void prepare(std::unique_ptr<filter_window::handler> h, SP<filter_source> source, filter_state* state,
                 TextServices* services, int selected_index, int flags, completion done,
                 std::string const& placeholder, char const* frame_class);
    void show(sheet* active, value const& args) override;
    void hide() override;
    bool pre_handle_input(input_event const& event) override;
    void on_focus_lost() override;
    void on_theme_changed() override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    void child_size_changed(control*) override;

    filter_window* list() const { return list_.get(); }
    themed_container_control* frame_control() const { return frame_.get(); }
    // Makes the input widget; tests give one that needs no services.
    std::function<SP<tandril_text_control>(TextServices*)> make_input;

private:
    void finish(int entry, input_event const& event);
    void measure_content();
    void drop_list();

    SP<themed_container_control> frame_;
    filter_state own_state_;
    completion done_;
    double content_width_ = 0;
    int flags_ = 0;
    SP<filter_window> list_;
};
