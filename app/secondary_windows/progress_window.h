#pragma once
// The indexing status window: whether indexing runs and how far it is,
// the "index_files" preference as a check box that writes the user's
// preferences, and the application's indexing messages as they arrive.

#include "app/secondary_windows/secondary_window_content.h"
#include "core/settings.h"

class TextServices;
class checkbox_control;
class label_control;
class progress_bar_control;
class progress_controller;
class secondary_window_list;
class settings_loader;
class tandril_widget_control;
class theme;
class window;
class window_factory;

extern theme_class progress_window_class;

class progress_window final : public secondary_window_content {
public:
    // The animation that follows running tasks.
    static constexpr uint16_t update_animation_kind = 22;

    progress_window(SP<progress_controller> progress, settings_loader* settings_files, SP<settings> preferences,
                    TextServices& services);
    ~progress_window() override;
    ::theme_class* theme_class() const override { return &progress_window_class; }

    // The status and bar from the controller; true while a task runs.
    bool update_progress();
    // The window is closed: it no longer listens to the controller and the
    // preferences, which a new window may listen to before this one goes.
    void stop_following();
    checkbox_control* indexing_box() const { return box_.get(); }
    label_control* status() const { return status_.get(); }
    progress_bar_control* bar() const { return bar_.get(); }
    tandril_widget_control* messages() const { return messages_.get(); }

private:
    void append_message(std::string const& text);
    void follow_tasks();

    SP<progress_controller> progress_;
    settings_loader* const settings_files_;
    SP<settings> preferences_;
    SP<label_control> status_;
    SP<checkbox_control> box_;
    SP<progress_bar_control> bar_;
    SP<tandril_widget_control> messages_;
    bool following_ = true;
};

// The preference "index_files", true unless set otherwise.
bool indexing_enabled(settings const& preferences);

// Opens an indexing status window above the parent; null when the
// factory makes no window.
window* show_progress_window(window* parent, window_factory* factory, secondary_window_list* list, theme* t,
                             settings_loader* settings_files, TextServices& services, SP<settings> preferences,
                             SP<progress_controller> progress);
