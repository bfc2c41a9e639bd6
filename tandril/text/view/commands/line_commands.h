#pragma once
// The text commands that re-indent, wrap, duplicate and swap lines and close
// tags: "reindent", "wrap_lines", "duplicate_line", "swap_line_up",
// "swap_line_down" and "close_tag".

#include "tandril/text/view/commands/text_command.h"

// "single_line" (true) and "force_indent" (true).
class reindent_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "reindent"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "width" (0): when 0, the view's "wrap_width", then its first ruler, then 78.
class wrap_lines_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "wrap_lines"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

class duplicate_selections_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "duplicate_line"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Both swaps are disabled on a read-only or loading buffer.
class swap_line_up_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "swap_line_up"; }
    using text_command::is_enabled;
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

class swap_line_down_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "swap_line_down"; }
    using text_command::is_enabled;
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "insert_slash" (false): where no tag is open, a lone "/" is typed.
class close_tag_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "close_tag"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};
