#pragma once
// The text commands that fold and unfold the view's text: "fold",
// "fold_all", "fold_by_level", "unfold" and "unfold_all".

#include "tandril/text/view/commands/text_command.h"

// Folds at each selection region; the folded blocks become the selection.
class fold_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "fold"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Folds every outermost foldable block of the text.
class fold_all_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "fold_all"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "level" (required): opens every fold, then folds the blocks nested that
// deep that no selection region touches.
class fold_by_level_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "fold_by_level"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Both unfold commands are enabled only while the view has folds.
class unfold_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "unfold"; }
    using text_command::is_enabled;
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

class unfold_all_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "unfold_all"; }
    using text_command::is_enabled;
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};
