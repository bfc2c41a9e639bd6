#pragma once
// The commands that type and delete at every caret: "insert", "append",
// "overwrite", "left_delete", "right_delete" and "delete_word".

#include "tandril/text/view/commands/text_command.h"

// "characters" (required) at every caret; a single-line control keeps only
// the text before the first newline.
class insert_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "insert"; }
    std::string caption(value const&) override { return "Insert Characters"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
    bool redraws_control() const override { return false; }
};

// "characters" (required) at the end of the buffer; "force" writes into a
// read-only buffer, "scroll_to_end" follows the text when the view was at
// the bottom, "disable_tab_translation" keeps tabs.
class append_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "append"; }
    std::string caption(value const&) override { return "Append Characters"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "characters" (required) over the characters after every caret.
class overwrite_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "overwrite"; }
    std::string caption(value const&) override { return "Overwrite Characters"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "delete_to_tab_stop" (true).
class left_delete_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "left_delete"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

class right_delete_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "right_delete"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "forward" (true), "sub_words" (false), "delete_to_tab_stop" (true): selects
// the words to delete, then deletes towards "forward".
class delete_word_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "delete_word"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};
