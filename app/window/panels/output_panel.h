#pragma once
// output_panel: a bottom panel "output." plus a name, a read-only text
// output that a plug-in, the build ("output.exec") or find in files
// ("output.find_results") writes into, with an input line below it while
// its creator listens for lines. Creating the panel again only resets it:
// the text, the find highlights and the input callback go, the history
// and the height stay. Results chosen in the output open in the window.
//
// Main thread only.

#include <string>

#include "app/window/panels/dialog_panel_control.h"
#include "core/function.h"
#include "core/history_list.h"
#include "tandril/text/control/results/find_result.h"

class TextServices;
class history_text_control;
class plugin_text_widget_control;
class tandril_scroll_area_control;
class themed_container_control;
class themed_grid_container_control;

extern theme_class output_panel_class;

using output_input_callback = function<void(std::string const& line)>;
// Makes the output the window's result view when its view says how to
// read results.
using output_activate_callback = function<void(control* output)>;

class output_panel final : public dialog_panel_control {
public:
    // `name` without the "output." prefix.
    output_panel(substring name, bool unlisted, TextServices& services, result_opener open,
                 output_activate_callback activate);
    ~output_panel() override;

    ::theme_class* theme_class() const override { return &output_panel_class; }
    // Tab first, then Enter in the input line hands its line on.
    bool pre_handle_input(input_event const& event) override;
    void on_focus_gained() override;

    substring name() const override { return name_; }
    substring type() const override { return "output"; }
    bool is_unlisted() const override { return unlisted_; }
    // Focuses the input line while a callback listens.
    void show(sheet*, value const&) override;
    void on_hidden() override {}
    void on_sheet_activated(sheet*) override {}
    bool save_state(value_map* state) override;
    void load_state(value_map const& state) override;

    // Each time the panel is created: clears the output and its find
    // highlights, scrolls to the top and shows the input line exactly
    // while `on_input` is set.
    void reset(output_input_callback on_input);
    // The line in the input line goes to the history and to on_input.
    void submit();

    plugin_text_widget_control* output_view() const { return output_.get(); }
    plugin_text_widget_control* input_control() const;
    history_text_control* input_line() const { return input_.get(); }
    bool has_input() const { return bool(on_input_); }
    history_list& history() { return history_; }
    std::string const& theme_classes() const { return frame_classes_; }
    tandril_scroll_area_control* scroll_area() const { return scroll_.get(); }

private:
    void set_frame_classes(char const* classes);

    std::string name_;
    bool unlisted_;
    output_activate_callback activate_;
    history_list history_{history_list::keep_edits};
    SP<plugin_text_widget_control> output_;
    SP<tandril_scroll_area_control> scroll_;
    SP<themed_grid_container_control> grid_;
    SP<themed_container_control> frame_;
    SP<history_text_control> input_;
    output_input_callback on_input_;
    bool input_shown_ = false;
    std::string frame_classes_;
};
