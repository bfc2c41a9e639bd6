#pragma once
// The text commands that insert snippets and step through their fields:
// "insert_snippet", "expand_snippet", "next_field", "prev_field" and
// "clear_fields". Snippets come from the control's snippet manager and
// their variables from its meta information store.

#include "tandril/text/view/commands/text_command.h"

// "name" (a snippet's resource path) or else "contents" (a snippet body);
// every other string member but "platform" is a variable of its name.
// Nothing is erased in front of the carets.
class insert_snippet_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "insert_snippet"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// The snippet whose tab trigger the carets follow, the trigger erased
// where it was typed.
class expand_snippet_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "expand_snippet"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Enabled while the snippet being filled in has a next field.
class next_field_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "next_field"; }
    using text_command::is_enabled;
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Enabled while there is a previous field.
class prev_field_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "prev_field"; }
    using text_command::is_enabled;
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Enabled while there is a field to move to either way.
class clear_fields_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "clear_fields"; }
    using text_command::is_enabled;
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};
