#pragma once
// The text commands over the changes against the buffer's reference text:
// "next_modification", "prev_modification", "revert_modification",
// "revert_hunk" and "toggle_inline_diff". All are enabled only while the
// text differs from the reference.

#include <string>

#include "tandril/text/view/commands/text_command.h"

class modification_command : public text_command {
public:
    using text_command::text_command;
    using text_command::is_enabled;
    bool is_enabled(value const& args) override;
};

class next_modification_command : public modification_command {
public:
    using modification_command::modification_command;
    char const* name() const override { return "next_modification"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

class prev_modification_command : public modification_command {
public:
    using modification_command::modification_command;
    char const* name() const override { return "prev_modification"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Gives the changes meeting the selection their reference text back.
class revert_modification_command : public modification_command {
public:
    using modification_command::modification_command;
    char const* name() const override { return "revert_modification"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// The hunk commands work on the line under "event" when it is given (and
// are shown only where that line holds a hunk), else on the selection.
class hunk_command : public modification_command {
public:
    using modification_command::modification_command;
    using modification_command::is_visible;
    bool is_visible(value const& args) override;
};

class revert_hunk_command : public hunk_command {
public:
    using hunk_command::hunk_command;
    char const* name() const override { return "revert_hunk"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "prefer_hide" (false), used without "event": the hunks touching the
// selection's lines are shown alone, or hidden when they alone are shown.
class toggle_inline_diff_command : public hunk_command {
public:
    using hunk_command::hunk_command;
    char const* name() const override { return "toggle_inline_diff"; }
    using hunk_command::caption;
    std::string caption(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};
