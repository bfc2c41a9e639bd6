#pragma once
// The commands that drive the auto-complete list and close popups. All but
// "insert_completion" are plain commands: they open no edit of their own
// and are never recorded; most hand over to the control.

#include "tandril/text/view/commands/control_command.h"
#include "tandril/text/view/commands/text_command.h"
#include "ui/commands/command.h"

// An explicit request for the list: "api_completions_only",
// "snippets_only", "mini", "commit_single" and the "default" text typed
// when nothing completes. Disabled on a loading or read-only buffer.
class auto_complete_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "auto_complete"; }
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const& args) override;
    void run(value const& args) override;
};

// Commits the highlighted completion.
class commit_completion_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "commit_completion"; }
    using command::run;
    void run(value const& args) override;
};

// The insertion of a chosen completion: one edit, so one undo group and one
// macro step.
class insert_completion_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "insert_completion"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Hides the list on a later turn of the main queue, keeping the control
// alive until then.
class hide_auto_complete_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "hide_auto_complete"; }
    using command::run;
    void run(value const& args) override;
};

// Takes the completion back and types a tab instead.
class replace_completion_with_tab_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "replace_completion_with_tab"; }
    using command::run;
    void run(value const& args) override;
};

// Takes the completion back and asks for the list.
class replace_completion_with_auto_complete_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "replace_completion_with_auto_complete"; }
    using command::run;
    void run(value const& args) override;
};

// Steps through the best completions a plug-in's "insert_best_completion"
// inserts: the last one is taken back and the command runs again with the
// next (or previous) "index". Enabled only right after such a command.
class cycle_best_completion_command : public control_command {
public:
    cycle_best_completion_command(text_control_interface& control, int step) : control_command(control), step(step) {}
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const& args) override;
    void run(value const& args) override;

private:
    int const step;
};

class replace_completion_with_next_completion_command : public cycle_best_completion_command {
public:
    explicit replace_completion_with_next_completion_command(text_control_interface& control)
        : cycle_best_completion_command(control, 1) {}
    char const* name() const override { return "replace_completion_with_next_completion"; }
};

class replace_completion_with_prev_completion_command : public cycle_best_completion_command {
public:
    explicit replace_completion_with_prev_completion_command(text_control_interface& control)
        : cycle_best_completion_command(control, -1) {}
    char const* name() const override { return "replace_completion_with_prev_completion"; }
};

// Opens the first link of the shown list's details.
class auto_complete_open_link_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "auto_complete_open_link"; }
    using command::run;
    void run(value const& args) override;
};

// Hides the popup shown at the caret.
class hide_popup_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "hide_popup"; }
    using command::run;
    void run(value const& args) override;
};
