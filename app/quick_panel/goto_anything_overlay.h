#pragma once
// goto_anything_overlay: the overlay "goto", one line of input over a pane.
// From the first ":", "@" or "#" on, the rest of the line goes to a
// location handler working on the sheet that was active when it opened:
// ":" moves to a line and column, "@" to a symbol, "#" to a word. Cancelling
// puts the starting selection back; choosing keeps where the caret went.
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "app/quick_panel/location_plugin.h"
#include "app/window/panes/overlay_control.h"
#include "tandril/text/token/selection/selection_set.h"

class TextServices;
class tandril_text_control;
class text_line_control;
class themed_container_control;

class goto_anything_overlay : public overlay_control {
public:
    explicit goto_anything_overlay(TextServices* services);
    ~goto_anything_overlay() override;

    char const* name() const override { return "goto"; }
    void show(sheet* active, value const& args) override;
    void hide() override;
    bool pre_handle_input(input_event const& event) override;
    void on_focus_lost() override;
    void create_commands(std::vector<command*>* out) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    void child_size_changed(control*) override;

    // What its commands do.
    void move(bool forward);
    void select();
    void cancel();

    tandril_text_control* input();
    location_plugin* location() const { return location_.get(); }
    // Makes the input widget; tests give one that needs no services.
    std::function<SP<tandril_text_control>(TextServices*)> make_input;

private:
    void make_input_line();
    void follow_input();
    void drop_location();

    TextServices* services_;
    SP<themed_container_control> frame_;
    SP<control> content_;
    SP<text_line_control> input_line_;
    SP<sheet> starting_sheet_;
    SelectionSet starting_selection_;
    char trigger_ = 0;
    std::unique_ptr<location_plugin> location_;
    std::string previous_location_;
};
