#pragma once
// Committing a completion: the arguments of "insert_completion" for an entry
// and the command's body, which replaces the typed text the completion
// covers at every caret with text, a snippet, or the result of a command.

#include <cstdint>
#include <string_view>

#include "core/u32substring.h"
#include "core/value.h"
#include "plugin/completion_entry.h"
#include "tandril/text/token/buffer/undo_change_id.h"

class MetaInfoStore;
class TextBufferView;
class text_control_interface;

// "insert_completion"'s arguments for the entry. `query_change_id` is kept
// only for a keep_prefix entry.
value insert_completion_arguments(completion_entry const& entry, bool must_insert, undo_change_id query_change_id);

struct completion_to_apply {
    std::u32string_view trigger;
    uint8_t format = completion_format_text;
    std::u32string_view completion;
    // Nothing typed after the start of the word when the list was asked for.
    bool must_insert = false;
    // A command completion reverts what was typed since the query.
    bool keep_prefix = false;
    // Present only when the query it names is still the list's live query.
    bool revert_to_query = false;
    undo_change_id query_change_id;
};

// The insertion at every selection region. `control` finds the command of a
// command completion; `meta` may be null.
void apply_completion(TextBufferView& view, MetaInfoStore const* meta, text_control_interface& control,
                      completion_to_apply const& completion);

// The body of "insert_completion": reads the arguments and applies them to
// the view. A keep_prefix command completion reverts only when its
// "query_change_id" is the control's live auto-complete query; a replayed or
// repeated commit erases the covered text instead.
void run_insert_completion(text_control_interface& control, TextBufferView& view, value const& args);
