#pragma once
// The text commands of spell checking: "correct_spelling", "add_word",
// "ignore_word", "next_misspelling" and "prev_misspelling". The context
// menu fills the words and regions they take.

#include "tandril/text/view/commands/text_command.h"

// "begin" and "end" (0) and "correction" (empty): the region becomes the
// correction, and "end" is scrolled into view.
class correct_spelling_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "correct_spelling"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "word" (empty; an empty word changes nothing): every dictionary of the
// control accepts it from now on.
class add_word_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "add_word"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// "word" (empty, as for add_word): passed over by every check.
class ignore_word_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "ignore_word"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

// Both are enabled only while the text holds a misspelt word.
class next_misspelling_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "next_misspelling"; }
    using text_command::is_enabled;
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};

class prev_misspelling_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "prev_misspelling"; }
    using text_command::is_enabled;
    bool is_enabled(value const& args) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;
};
