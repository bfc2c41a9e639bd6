#pragma once
// The commands that step through a buffer's undo history or repeat its last
// change. They are plain commands: they open no edit, so they never form an
// undo group or a macro step themselves. Their captions name the command
// that would be undone, redone or repeated.

#include "tandril/text/view/commands/control_command.h"
#include "ui/commands/command.h"

// undo and redo work only through the forms that take a context.
class undo_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "undo"; }
    using command::caption;
    using command::is_enabled;
    using command::run;
    std::string caption(value const& args, value_map const* context) override;
    void run(value const& args, value_map const* context) override;
    bool is_enabled(value const& args) override;
};

class redo_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "redo"; }
    using command::caption;
    using command::is_enabled;
    using command::run;
    std::string caption(value const& args, value_map const* context) override;
    void run(value const& args, value_map const* context) override;
    bool is_enabled(value const& args) override;
};

class soft_undo_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "soft_undo"; }
    using command::caption;
    using command::is_enabled;
    using command::run;
    std::string caption(value const& args, value_map const* context) override;
    void run(value const& args) override;
    bool is_enabled(value const& args) override;
};

class soft_redo_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "soft_redo"; }
    using command::caption;
    using command::is_enabled;
    using command::run;
    std::string caption(value const& args, value_map const* context) override;
    void run(value const& args) override;
    bool is_enabled(value const& args) override;
};

// Redoes while there is something to redo, otherwise repeats the last change
// unless that change was just undone.
class redo_or_repeat_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "redo_or_repeat"; }
    using command::caption;
    using command::is_enabled;
    using command::run;
    std::string caption(value const& args, value_map const* context) override;
    void run(value const& args) override;
    bool is_enabled(value const& args) override;
};

class repeat_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "repeat"; }
    using command::caption;
    using command::is_enabled;
    using command::run;
    std::string caption(value const& args, value_map const* context) override;
    void run(value const& args) override;
    bool is_enabled(value const& args) override;
};
