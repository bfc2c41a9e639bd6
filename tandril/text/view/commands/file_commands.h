#pragma once
// The commands that change how the buffer's file is written or read: its
// line endings and encoding, reverting to the file and reopening it with
// another encoding. Unknown line-ending and encoding names do nothing.

#include "tandril/text/view/commands/control_command.h"

// set_line_ending: "type" is "Windows", "Unix", "CR" or "LFCR", or the
// short names "CRLF" and "LF"; checked while the buffer has that ending.
class set_line_ending_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "set_line_ending"; }
    using command::run;
    void run(value const& args) override;
    bool is_checked(value const& args) override;
};

// set_encoding: the encoding the file is written with next; the text is not
// read again.
class set_encoding_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "set_encoding"; }
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const& args) override;
    void run(value const& args) override;
};

class revert_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "revert"; }
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const& args) override;
    void run(value const& args) override;
};

// reopen: reads the file again with "encoding", after the user agrees to
// lose unsaved changes when there are any.
class reopen_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "reopen"; }
    using command::is_enabled;
    using command::run;
    bool is_enabled(value const& args) override;
    void run(value const& args) override;
};
