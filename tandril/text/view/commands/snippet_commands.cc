/*
 * Inserts snippets by path, by body or by tab trigger, and moves between the fields of the one
 * being filled in. Argument members are turned into variables first, and the text is converted
 * from UTF-8 to UTF-32 before it is expanded. The enabled checks ask the control for its current
 * view, while the bodies work on the view that text_command::run passes them.
 */
#include "tandril/text/view/commands/snippet_commands.h"

#include <string>

#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/expand_snippet.h"
#include "tandril/text/view/insert_named_snippet.h"
#include "tandril/text/view/snippet_field_walking.h"
#include "tandril/text/view/snippet_for_tab_trigger.h"

namespace {

// The string members of the arguments that are not the command's own.
snippet_variables variables_of(value const& args) {
    // For {"name": "a/b", "TITLE": "Notes", "count": 3} the result holds only TITLE: "name" is
    // reserved and 3 is not a string. Arguments that are not an object give no variables.
    snippet_variables variables;
    if (args.kind() != vkOBJECT) return variables;
    for (auto const& [key, member] : args.as_object()) {
        if (member.kind() != vkSTRING || key == "name" || key == "contents" || key == "platform") continue;
        variables[convert_utf8_to_utf32(substring(key))] = convert_utf8_to_utf32(substring(member.as_string()));
    }
    return variables;
}

// Whether the control's current view answers `has_field`; false without one.
bool current_view_has(text_control_interface& control, bool (*has_field)(TextBufferView const&)) {
    // The null test must come first, as has_field takes the view by reference.
    SP<TextBufferView> const& view = control.current_view();
    return view && has_field(*view);
}

}  // namespace

void insert_snippet_command::run_text(SP<TextBufferView> const& view, value const& args) {
    substring path, contents;
    // "name" wins when both are given. Without a snippet manager a named snippet inserts nothing,
    // and "contents" is not tried instead.
    if (args.get_member("name", &path)) {
        if (SnippetManager const* manager = control.snippet_manager())
            insert_named_snippet(*view, *manager, path, variables_of(args), control.meta_info_store());
    } else if (args.get_member("contents", &contents)) {
        expand_snippet(*view, 0, convert_utf8_to_utf32(contents), variables_of(args), control.meta_info_store());
    }
}

void expand_snippet_command::run_text(SP<TextBufferView> const& view, value const&) {
    SnippetManager const* manager = control.snippet_manager();
    if (!manager) return;
    // A null result means that no snippet matches, and the text stays as typed.
    Snippet const* snippet = snippet_for_tab_trigger(*view, *manager, nullptr);
    if (!snippet) return;
    // The trigger goes along so that it can be erased at the carets. No variables are passed,
    // since this command ignores its arguments.
    expand_snippet_after_trigger(*view, snippet->tab_trigger, convert_utf8_to_utf32(snippet->content), {},
                                 control.meta_info_store());
}

bool next_field_command::is_enabled(value const&) { return current_view_has(control, has_next_field); }

void next_field_command::run_text(SP<TextBufferView> const& view, value const&) { next_field(*view); }

bool prev_field_command::is_enabled(value const&) { return current_view_has(control, has_prev_field); }

void prev_field_command::run_text(SP<TextBufferView> const& view, value const&) { prev_field(*view); }

bool clear_fields_command::is_enabled(value const&) {
    // Both directions are asked because on the first or last field only one of them has somewhere
    // to go.
    return current_view_has(control, has_prev_field) || current_view_has(control, has_next_field);
}

void clear_fields_command::run_text(SP<TextBufferView> const& view, value const&) { clear_fields(*view); }
