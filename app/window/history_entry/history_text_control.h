#pragma once
// The one-line entry of the console, the output panels and the find panels:
// a text widget with a drop-down of earlier lines, bound to a history list.
// Up on the first row and down on the last walk the history; what the user
// typed or edited at each position stays while walking (the list keeps the
// edits), and a line added to the history clears the entry or shows the
// newest line, as the list says.
//
// Main thread only. The history is the creator's: it outlives the control
// or is detached with set_history(nullptr) first.

#include <string>
#include <vector>

#include "app/window/history_entry/history_command_listener.h"
#include "core/history_list.h"
#include "core/settings.h"
#include "ui/control/themed_container_control.h"

class TextServices;
class TextBufferView;
class button_control;
class plugin_text_widget_control;

class history_text_control final : public themed_container_control,
                                   public history_list::listener,
                                   public history_command_listener {
public:
    // The entry's own settings layer; null for one that only turns off
    // completion and the move to the text's ends on up and down.
    history_text_control(history_list* history, TextServices& services, bool multi_line,
                         SP<settings> layer = nullptr);
    ~history_text_control() override;

    std::string text() const;
    // One unnamed edit, the caret at the end.
    void set_text_as_edit(substring text);
    // The widget's own replacement; the history position stays.
    void set_text(substring text);
    // Empties the entry without telling its modified listeners.
    void clear();
    void set_history(history_list* history);

    plugin_text_widget_control* entry_control() const { return entry_.get(); }
    TextBufferView* entry_view() const;
    button_control* dropdown() const { return dropdown_.get(); }
    // -1 while the typed line shows, else the history position shown.
    int index() const { return index_; }
    // The drop-down's menu under the button.
    void show_history_menu();

    // --- control
    void create_commands(std::vector<command*>* out) override;
    // Up and down reach the entry before this container: at the entry's
    // edges the history takes their "move" on the way down.
    bool pre_handle_message(int type, void* message) override;

    // --- history_list::listener
    void history_changed(bool clear_input) override;

    // --- history_command_listener
    void history_older() override;
    void history_newer() override;
    tandril_text_control* history_entry() override;

private:
    SP<plugin_text_widget_control> entry_;
    SP<button_control> dropdown_;
    SP<control> frame_;
    history_list* history_ = nullptr;
    int index_ = -1;
};
