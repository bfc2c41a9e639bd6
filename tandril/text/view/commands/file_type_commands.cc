/*
 * Sets the syntax of the current buffer and, for one of the two commands, also records it in the
 * catalogue for the file's extension or name. Both pass the requested name through the same
 * resolver before applying it, so a scope name becomes a path where the catalogue knows it. The
 * checked states compare the name given in the arguments with what the buffer's settings or the
 * catalogue hold.
 */
#include "tandril/text/view/commands/file_type_commands.h"

#include <string>

#include "core/path_functions.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/token/buffer/buffer_source.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// An array and not a pointer, because the resolver takes its length with sizeof, which counts the
// terminator: 7 - 1 = 6 characters.
constexpr char const scope_prefix[] = "scope:";

void assign_resolved_syntax(text_control_interface& control, std::string const& syntax) {
    control.assign_syntax(resolve_syntax_name(control, syntax), true);
}

// The catalogue key of the buffer's file: its extension, or its whole name
// when it has none; empty when the buffer has no file.
substring file_type_key(TextBufferView const& view) {
    BufferSource const* source = view.buffer->source();
    // A buffer without a source and a source without a path are treated alike: both give an empty
    // key, which disables assign_file_type.
    if (!source || source->path().empty()) return {};
    substring const ext = extension(source->path());
    // A file named "Makefile" has no extension, so the key is "Makefile" itself.
    return ext.empty() ? leaf_name(source->path()) : ext;
}

}  // namespace

std::string resolve_syntax_name(text_control_interface& control, std::string const& syntax) {
    SyntaxCatalogue* catalogue = control.syntax_catalogue();
    if (!catalogue || !substring(syntax).begins_with(scope_prefix)) return syntax;
    syntax_scope_table const paths = catalogue->scope_paths();
    // Drops the 6 prefix characters, so "scope:source.json" is looked up as "source.json".
    unsigned const found = paths.find(syntax.substr(sizeof scope_prefix - 1));
    // find gives a position, and the end position means the scope is not in the table.
    return found != paths.end().position() ? paths.at(found).second : syntax;
}

void set_file_type_command::run(value const& args) {
    std::string syntax;
    if (!control.current_view() || !args.get_member("syntax", &syntax)) return;
    assign_resolved_syntax(control, syntax);
}

bool set_file_type_command::is_checked(value const& args) {
    SP<TextBufferView> const& view = control.current_view();
    std::string syntax;
    if (!view || !args.get_member("syntax", &syntax)) return false;
    std::string current;
    value const* setting = view->buffer->get_settings()->get("syntax");
    // Without the setting, or with one that cannot be read as a string, the command is not
    // checked.
    return setting && setting->copy_to(&current) && current == syntax;
}

bool assign_file_type_command::is_enabled(value const&) {
    SP<TextBufferView> const& view = control.current_view();
    return view && control.syntax_catalogue() && !file_type_key(*view).empty();
}

void assign_file_type_command::run(value const& args) {
    SP<TextBufferView> const view = control.current_view();
    SyntaxCatalogue* catalogue = control.syntax_catalogue();
    std::string syntax;
    if (!view || !catalogue || !args.get_member("syntax", &syntax)) return;
    substring const key = file_type_key(*view);
    if (key.empty()) return;
    // Resolved once, so the catalogue and the control receive the same path.
    std::string const path = resolve_syntax_name(control, syntax);
    catalogue->assign_extension(key, path);
    control.assign_syntax(path, true);
}

bool assign_file_type_command::is_checked(value const& args) {
    SP<TextBufferView> const& view = control.current_view();
    SyntaxCatalogue* catalogue = control.syntax_catalogue();
    std::string syntax;
    if (!view || !catalogue || !args.get_member("syntax", &syntax)) return false;
    substring const key = file_type_key(*view);
    return !key.empty() && catalogue->lookup_extension(key) == syntax;
}
