#pragma once
// console_panel: the bottom panel "console". It shows the program's log
// (every line the router kept so far, then each new one) in a read-only
// output bounded by "console_max_history_lines", and runs the lines typed
// into its entry: each is echoed after ">>> " (after the runner's name
// too when it is not the default runner) and, unless empty, handed to the
// runner of the current Python version.
//
// Main thread only; the router copies other threads' lines to it.

#include <cstdint>
#include <string>

#include "app/window/panels/dialog_panel_control.h"
#include "core/function.h"
#include "core/history_list.h"
#include "core/log.h"
#include "core/settings.h"

class TextServices;
class history_text_control;
class log_message_router;
class tandril_scroll_area_control;
class tandril_widget_control;
class themed_container_control;
class themed_grid_container_control;

extern theme_class console_panel_class;

// Hands a console line (UTF-8) to the runner serving the Python version.
using console_execute_callback = function<void(int version, std::string const& line)>;

class console_panel final : public dialog_panel_control, public log_listener {
public:
    // Registers with the router, which replays its kept lines at once.
    console_panel(log_message_router* router, SP<settings> window_settings, TextServices& services,
                  int default_version, console_execute_callback execute);
    ~console_panel() override;

    ::theme_class* theme_class() const override { return &console_panel_class; }
    // Tab first, then Enter anywhere in the panel submits the entry's line.
    bool pre_handle_input(input_event const& event) override;
    void layout() override;

    substring name() const override { return "console"; }
    substring type() const override { return "console"; }
    // Makes the entry on the first call; focuses it every time.
    void show(sheet*, value const&) override;
    void on_hidden() override { scroll_to_end(); }
    void on_sheet_activated(sheet*) override {}
    bool save_state(value_map* state) override;
    void load_state(value_map const& state) override;

    // --- log_listener; text without a line break of its own (a plug-in's
    // printed output) continues the last line
    void log(log_location const& where, char const* text, unsigned long len) override;

    void set_python_version(int version) { current_version_ = version; }
    int python_version() const { return current_version_; }
    // Enter's work: the line goes to the history, is echoed and run.
    void submit();

    tandril_widget_control* output() const { return output_.get(); }
    // Null until the first show.
    history_text_control* input() const { return input_.get(); }
    history_list& history() { return history_; }
    int64_t max_lines() const { return max_lines_; }

private:
    void read_max_lines();
    void append(std::u32string text);
    void scroll_to_end();

    history_list history_{history_list::keep_edits};
    log_message_router* router_;
    TextServices& services_;
    SP<settings> settings_;
    int default_version_;
    int current_version_;
    console_execute_callback execute_;
    int64_t max_lines_ = 3000;
    SP<tandril_widget_control> output_;
    SP<tandril_scroll_area_control> scroll_;
    SP<themed_grid_container_control> grid_;
    SP<themed_container_control> frame_;
    SP<history_text_control> input_;
    bool was_empty_height_ = true;
};
