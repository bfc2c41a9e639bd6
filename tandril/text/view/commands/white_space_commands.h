#pragma once
// The commands about the buffer's white space: guessing its indentation into
// the view's settings, and trimming the white space at line ends.

#include "tandril/text/view/commands/control_command.h"

// detect_indentation: "show_message" (true) reports the guess in the status
// bar; input fields keep their settings.
class detect_indentation_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "detect_indentation"; }
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const& args) override;
    void run(value const& args) override;
};

// trim_trailing_white_space: "trim_on_caret" (true) trims before carets too;
// "only_modified" (false) keeps lines the user has not changed.
class trim_trailing_white_space_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "trim_trailing_white_space"; }
    using command::run;
    void run(value const& args) override;
};
