#pragma once
// The text commands that grow every selection region: "expand_selection"
// and "expand_selection_to_paragraph".

#include "tandril/text/view/commands/text_command.h"

// Needs an object: "to" (required) names the unit to grow to, "brackets" the
// bracket kind for "brackets" (the buffer's own kinds when it names none).
// Every run is an undo step of its own.
class expand_selection_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "expand_selection"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
    bool allows_merge() const override { return false; }
};

// "markup_aware" (false) grows to the paragraphs that wrapping uses.
class expand_selection_to_paragraph_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "expand_selection_to_paragraph"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};
