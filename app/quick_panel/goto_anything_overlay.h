#pragma once
// goto_anything_overlay: the overlay "goto", one line of input over a pane.
// The text before the first ":", "@" or "#" filters the window's open files
// and those of its project folders, and the best row is previewed as a
// transient sheet while typing. From the trigger on, the rest of the line
// goes to a location handler working on the previewed (or starting) sheet:
// ":" moves to a line and column, "@" to a symbol, "#" to a word. Choosing
// opens the file for good; cancelling puts back the starting sheet and
// selection. The project's files are listed only once the file part is
// used, once per showing. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "app/quick_panel/goto_anything_file_handler.h"
#include "app/quick_panel/location_plugin.h"
#include "app/window/panes/overlay_control.h"
#include "core/settings.h"
#include "tandril/text/token/selection/selection_set.h"
#include "ui/rows/table_control_handler.h"

class TextServices;
class filter_source;
class scroll_area_control;
class table_control;
class tandril_text_control;
class text_line_control;
class text_sheet;
class themed_container_control;
struct filter_state;

class goto_anything_overlay : public overlay_control, public table_control_handler {
public:
    // The settings and remembered state are the window's; the state must
    // outlive the overlay. Without a file handler only the location part
    // works, on the starting sheet.
    goto_anything_overlay(TextServices* services, SP<settings> window_settings, filter_state* state);
    ~goto_anything_overlay() override;

    char const* name() const override { return "goto"; }
    void show(sheet* active, value const& args) override;
    void hide() override;
    void on_sheet_activated(sheet* s) override;
    bool pre_handle_input(input_event const& event) override;
    void on_focus_lost() override;
    void create_commands(std::vector<command*>* out) override;
    void update() override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    void child_size_changed(control*) override;

    // --- table_control_handler (the file table)
    void on_selection_changed(int row) override;
    bool on_row_event(int row, input_event const& event) override;

    // What its commands do.
    void move(bool forward);
    void complete();
    void select(bool extend, bool replace, bool clear_to_right);
    void cancel();
    // Runs the update the input's edits asked for, if any.
    void flush();

    tandril_text_control* input();
    location_plugin* location() const { return location_.get(); }
    filter_source* files() const { return file_source_.get(); }
    goto_file_entries const& file_entries() const { return entries_; }
    sheet* target() const { return target_.get(); }
    // How many times the file list was built since the overlay was made.
    int file_list_builds() const { return builds_; }
    // Makes the input widget; tests give one that needs no services.
    std::function<SP<tandril_text_control>(TextServices*)> make_input;

    goto_anything_file_handler* file_handler = nullptr;

private:
    void make_input_line();
    void on_input_edited();
    void run_update(bool sheet_change);
    bool build_file_list();
    void drop_file_list();
    void drop_location();
    void select_file_row(int row);
    int row_for_file_text(int remembered_entry, bool file_part_empty);
    void reset_to_start();
    void end_preview();
    void back_to_start(bool remove_preview);
    void preview_and_open(int entry, bool transient, bool extend, bool replace, bool clear_to_right);
    void open_and_remember(int row, bool extend, bool replace, bool clear_to_right);
    void hide_later();
    // A symbol or word row was clicked.
    void location_done();
    std::unique_ptr<location_plugin> make_location(char trigger, sheet* s, std::function<void()> done);
    // A symbol or word chosen while its file still loads is chosen in it
    // once it has loaded.
    void choose_once_loaded(text_sheet* s, std::string const& location);
    void drop_pending_choice();
    void show_list(::control* list);

    TextServices* services_;
    SP<settings> settings_;
    filter_state* state_;
    SP<themed_container_control> frame_;
    SP<::control> content_;
    SP<text_line_control> input_line_;
    ::control* shown_list_ = nullptr;
    SP<filter_source> file_source_;
    SP<table_control> file_table_;
    SP<scroll_area_control> file_view_;
    goto_file_entries entries_;
    bool user_moved_ = false;
    bool guard_ = false;
    bool self_activated_ = false;
    bool preview_ = true;
    SP<sheet> starting_sheet_;
    SelectionSet starting_selection_;
    SP<sheet> target_;
    // The target whose load the overlay waits for, with a listener on its buffer.
    SP<text_sheet> waiting_on_;
    bool update_pending_ = false;
    std::string previous_file_;
    char trigger_ = 0;
    std::unique_ptr<location_plugin> location_;
    // Kept alive while its handler works on it.
    SP<sheet> location_target_;
    std::string previous_location_;
    // The loading sheet a choice waits for; its address owns the listener.
    weak_ref<text_sheet> choosing_in_;
    int builds_ = 0;
};
