#pragma once
// The commands that choose the buffer's syntax: for this buffer only, or for
// every file with the same extension through the syntax catalogue. A
// "syntax" of the form "scope:source.json" names the syntax by its scope.

#include <string>

#include "tandril/text/view/commands/control_command.h"

// The catalogued syntax path of a "scope:" name; any other name, or a scope
// the catalogue lacks, as given.
std::string resolve_syntax_name(text_control_interface& control, std::string const& syntax);

// set_file_type: checked while the buffer's "syntax" setting is "syntax"
// exactly as given.
class set_file_type_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "set_file_type"; }
    using command::run;
    void run(value const& args) override;
    bool is_checked(value const& args) override;
};

// assign_file_type: the file's extension, or its whole name when it has
// none, maps to "syntax" from now on; enabled for a buffer with a file.
class assign_file_type_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "assign_file_type"; }
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const& args) override;
    void run(value const& args) override;
    bool is_checked(value const& args) override;
};
