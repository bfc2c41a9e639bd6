/*
 * Puts a chosen completion into the buffer. insert_completion_arguments packs an entry into
 * command arguments, and run_insert_completion unpacks the same keys and calls apply_completion.
 * That erases the typed text the trigger covers at each selection region, then inserts plain text,
 * expands a snippet or runs a command. A command that keeps its prefix can instead return the
 * buffer to its state at the query. The argument names and format names must agree on both sides.
 */
#include "tandril/text/view/auto_complete/completion_commit.h"

#include <string>

#include "core/command_string.h"
#include "core/utf_conversions.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_complete/completion_ranking_filter.h"
#include "tandril/text/view/automatic_white_space.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/expand_snippet.h"
#include "ui/commands/command.h"
#include "ui/control/control.h"

namespace {

u32substring text_of(std::u32string_view text) { return u32substring(text.data(), text.data() + text.size()); }

// An unknown format becomes an empty name, which format_from_name reads back as text.
char const* format_name(uint8_t format) {
    switch (format) {
        case completion_format_text: return "text";
        case completion_format_snippet: return "snippet";
        case completion_format_command: return "command";
        default: return "";
    }
}

uint8_t format_from_name(std::string const& name) {
    if (name == "snippet") return completion_format_snippet;
    if (name == "command") return completion_format_command;
    return completion_format_text;
}

bool ends_token(char32_t c) {
    switch (c) {
        case 0: case U'\t': case U'\n': case U' ': case U'(': case U')': case U'[': case U']': case U'{': case U'}':
            return true;
        default:
            return false;
    }
}

// Walks back to the nearest white space or bracket. A '.' does not stop it, so in "(foo.ba" the
// token is "foo.ba"; completion_overlap then picks the part the trigger covers.
int64_t token_start(TextBuffer const& buffer, int64_t end) {
    int64_t start = end;
    while (start > 0 && !ends_token(buffer.char_at(start - 1))) --start;
    return start;
}

// How many characters before `end` the trigger replaces.
int64_t covered_length(TextBuffer const& buffer, int64_t end, completion_to_apply const& completion) {
    u32substring const trigger = text_of(completion.trigger);
    std::u32string const typed = buffer.substr({token_start(buffer, end), end});
    std::u32string const covered = completion_overlap(typed, trigger);
    // Without must_insert the overlap is replaced even if the trigger is already typed in full.
    if (!completion.must_insert) return static_cast<int64_t>(covered.size());
    // With must_insert, a trigger that already stands in the text is left there and the completion
    // goes in after the caret.
    if (covered.size() == trigger.length()) return 0;
    if (trigger.begins_with(covered)) {
        u32substring const rest = trigger.substr(covered.size());
        int64_t const rest_end = end + static_cast<int64_t>(rest.length());
        // For the trigger "print" with an overlap of "pri", a following "nt" means the whole word
        // is present and nothing is erased; any other text erases the 3 characters. The bound is
        // tested first so the read stays inside the buffer.
        if (rest_end <= buffer.size() && u32substring(buffer.substr({end, rest_end})) == rest) return 0;
    }
    return static_cast<int64_t>(covered.size());
}

// Erases what the trigger covers at every region, from the last to the
// first, and inserts a text completion in its place.
void replace_covered_text(TextBufferView& view, completion_to_apply const& completion) {
    // The regions are copied because the edits may move the live selection. Working backwards
    // keeps the offsets of earlier regions valid. Snippet and command completions are only erased
    // here, and apply_completion does the rest.
    TextBuffer& buffer = *view.buffer;
    std::vector<SelectionRegion> const regions(view.selection().begin(), view.selection().end());
    u32substring const text = text_of(completion.completion);
    buffer.begin_batched_shift();
    for (size_t i = regions.size(); i-- > 0;) {
        int64_t const end = regions[i].end();
        SelectionRegion covered(end - covered_length(buffer, end, completion), end);
        buffer.erase(covered);
        if (completion.format == completion_format_text) buffer.insert(covered.begin(), text, false, true);
    }
    buffer.end_batched_shift();
}

// The given control is asked first, then the parents of the view's control from the inside out;
// the first match wins.
command* find_command_upwards(TextBufferView const& view, text_control_interface& control, substring name) {
    command* found = control.find_command(name);
    for (::control* c = view.control ? view.control->parent() : nullptr; c && !found; c = c->parent()) {
        found = c->find_command(name);
    }
    return found;
}

void run_completion_command(TextBufferView const& view, text_control_interface& control,
                            std::u32string_view completion) {
    std::string const text = convert_utf32_to_utf8(text_of(completion));
    substring name;
    value args;
    // Text that does not parse as a command, like a name found nowhere, ends quietly without
    // running anything.
    if (!parse_command_string(text, &name, &args)) return;
    command* const found = find_command_upwards(view, control, name);
    value_map const context;
    if (found) found->run(args, &context);
}

}  // namespace

// An entry without completion text inserts its trigger. The change id is added only with
// keep_prefix, the one case in which run_insert_completion reads it.
value insert_completion_arguments(completion_entry const& entry, bool must_insert, undo_change_id query_change_id) {
    substring const completion = entry.completion_length ? entry.completion_text() : entry.trigger_text();
    bool const keep_prefix = entry.flags & completion_keep_prefix;
    value_map args{
        {"trigger", value(entry.trigger_text())},
        {"format", value(format_name(entry.format))},
        {"completion", value(completion)},
        {"must_insert", value::make_bool(must_insert)},
        {"keep_prefix", value::make_bool(keep_prefix)},
    };
    if (keep_prefix) args["query_change_id"] = to_value(query_change_id);
    return value(std::move(args));
}

void apply_completion(TextBufferView& view, MetaInfoStore const* meta, text_control_interface& control,
                      completion_to_apply const& completion) {
    TextBuffer& buffer = *view.buffer;
    // Returning the buffer to the query's change takes the place of erasing, hence the early
    // return. If the change id was not confirmed, the command goes the ordinary way below and the
    // covered text is erased first.
    if (completion.format == completion_format_command && completion.keep_prefix && completion.revert_to_query) {
        buffer.restore_text_at_change(completion.query_change_id);
        run_completion_command(view, control, completion.completion);
        return;
    }
    // When the buffer refuses edits or nothing is selected, the erase is skipped but a command
    // completion still runs.
    if (!refuses_text_operations(buffer) && !view.selection().empty()) replace_covered_text(view, completion);
    switch (completion.format) {
        case completion_format_snippet:
            expand_snippet(view, 0, completion.completion, snippet_variables(), meta);
            break;
        case completion_format_command:
            run_completion_command(view, control, completion.completion);
            break;
        default:
            prune_automatic_white_space(view);
            reindent_automatic_white_space(view);
            break;
    }
}

void run_insert_completion(text_control_interface& control, TextBufferView& view, value const& args) {
    std::string trigger, format, completion;
    // Without the trigger the covered text is unknown; without the completion
    // there is nothing to insert.
    if (!args.get_member("trigger", &trigger) || !args.get_member("completion", &completion)) return;
    // The result is ignored on purpose of the default: a missing format leaves the name empty,
    // which means text.
    args.get_member("format", &format);
    std::u32string const trigger32 = convert_utf8_to_utf32(trigger);
    std::u32string const completion32 = convert_utf8_to_utf32(completion);
    completion_to_apply applied;
    applied.trigger = trigger32;
    applied.format = format_from_name(format);
    applied.completion = completion32;
    applied.must_insert = bool_argument(args, "must_insert", false);
    applied.keep_prefix = bool_argument(args, "keep_prefix", false);
    value const* given_id = nullptr;
    undo_change_id live_id;
    // The buffer is rolled back only if the control still has a query and its change id equals the
    // given one, so arguments left from an earlier query cannot undo later edits.
    if (applied.keep_prefix && args.find_member("query_change_id", &given_id) &&
        from_value(*given_id, &applied.query_change_id) && control.auto_complete_query_change_id(&live_id)) {
        applied.revert_to_query = live_id == applied.query_change_id;
    }
    apply_completion(view, control.meta_info_store(), control, applied);
}
