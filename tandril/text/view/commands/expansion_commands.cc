/*
 * Grows the selection to a unit named in the arguments, or to paragraphs. Most units are found by
 * name in a table of functions that take only the view. Brackets are handled ahead of the table,
 * because that expansion also needs a set of bracket kinds, taken from the arguments or else from
 * the buffer.
 */
#include "tandril/text/view/commands/expansion_commands.h"

#include <cstdint>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/expand_to_brackets.h"
#include "tandril/text/view/expand_to_indentation.h"
#include "tandril/text/view/expand_to_lines.h"
#include "tandril/text/view/expand_to_scope_or_brackets.h"
#include "tandril/text/view/expand_to_tags.h"
#include "tandril/text/view/expand_to_words.h"
#include "tandril/text/view/paragraphs.h"
#include "tandril/text/view/smart_expansion.h"

namespace {

// The units that need nothing but the view; "brackets" also takes the
// bracket kinds.
struct unit_name {
    char const* name;
    void (*expand)(TextBufferView&);
};

unit_name const unit_names[] = {
    {"line", expand_to_full_lines},
    {"line_prev", expand_to_lines_upwards},
    {"line_without_eol", expand_to_lines_without_eol},
    {"line_strict", expand_to_selected_lines},
    {"word", expand_to_words},
    {"scope", expand_to_scope_or_brackets},
    {"smart", smart_expand_selection},
    {"tag", expand_to_tags},
    {"indentation", expand_to_indentation},
};

// The kind a "brackets" argument names by one of its two brackets; 0 for
// anything else.
uint32_t bracket_kind_named(substring brackets) {
    struct pair {
        char const* open;
        char const* close;
        uint32_t kind;
    };
    // Each kind is a separate bit, so a single number can also stand for several kinds, as the
    // buffer's mask can. Either bracket selects the pair: "[" and "]" both give 2, while "[]"
    // matches neither string and gives 0.
    static pair const pairs[] = {{"(", ")", 1}, {"[", "]", 2}, {"{", "}", 4}, {"<", ">", 8}};
    for (pair const& p : pairs)
        if (brackets == p.open || brackets == p.close) return p.kind;
    return 0;
}

uint32_t bracket_kinds(TextBufferView const& view, value const& args) {
    substring brackets;
    // A missing member and an unknown name both end up as 0, which then selects the buffer's mask.
    uint32_t const named = args.get_member("brackets", &brackets) ? bracket_kind_named(brackets) : 0;
    return named ? named : view.buffer->bracket_mask();
}

}  // namespace

void expand_selection_command::run_text(SP<TextBufferView> const& view, value const& args) {
    substring to;
    if (args.kind() != vkOBJECT || !args.get_member("to", &to)) return;
    if (to == "brackets") {
        expand_to_brackets_all(*view, bracket_kinds(*view, args));
        return;
    }
    for (unit_name const& unit : unit_names) {
        // A name that matches no row falls out of the loop and leaves the selection alone.
        if (to != unit.name) continue;
        unit.expand(*view);
        return;
    }
}

void expand_selection_to_paragraph_command::run_text(SP<TextBufferView> const& view, value const& args) {
    // Both functions return the new selection and leave storing it to this assignment, unlike the
    // table's functions, which return nothing.
    view->edit_selection() =
        bool_argument(args, "markup_aware", false) ? expand_to_wrap_paragraphs(*view) : expand_to_paragraphs(*view);
}
