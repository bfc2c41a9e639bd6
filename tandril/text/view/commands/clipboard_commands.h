#pragma once
// The clipboard commands: "cut", "copy", "copy_as_html", "paste",
// "paste_and_indent" and "paste_selection_clipboard". Copies keep their undo
// group although they change nothing, so they show in the command history
// and in macro recordings. A paste only asks the clipboard; its text lands
// later in an edit named after the paste command.

#include "tandril/text/view/commands/control_command.h"
#include "tandril/text/view/commands/text_command.h"

// Some selection region, and either text selected or the view setting
// "copy_with_empty_selection" (true).
class copy_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "copy"; }
    using text_command::is_enabled;
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
    bool keeps_unchanged_edit() const override { return true; }
};

// As copy, and the buffer takes edits.
class cut_command : public copy_command {
public:
    using copy_command::copy_command;
    char const* name() const override { return "cut"; }
    using copy_command::is_enabled;
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "enclosing_tags" (false), "minihtml" (false), "font_size" (true),
// "font_family" (true).
class copy_as_html_command : public copy_command {
public:
    using copy_command::copy_command;
    char const* name() const override { return "copy_as_html"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "clipboard": "selection" pastes the primary selection, anything else the
// clipboard. Enabled while the buffer takes edits.
class paste_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "paste"; }
    using text_command::is_enabled;
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;

protected:
    void request(value const& args, bool indent);
};

// A paste that re-indents the block to the indentation at each target.
class paste_and_indent_command : public paste_command {
public:
    using paste_command::paste_command;
    char const* name() const override { return "paste_and_indent"; }
    using paste_command::caption;
    std::string caption(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "event" {"x", "y"}: the primary selection pasted at that window point;
// (0, 0) without one. A plain command: the control's paste opens its own
// edit.
class paste_selection_clipboard_command : public control_command {
public:
    using control_command::control_command;
    char const* name() const override { return "paste_selection_clipboard"; }
    using command::run;
    void run(value const& args) override;
};
