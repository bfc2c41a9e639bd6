/*
 * Decides whether an edit extends an existing undo group and, if so, changes that group in place.
 * merge_into_group checks the group's age first, then hands two typing commands with the same
 * prefix to merge_typing, which rebuilds the command string from the characters of both. Other
 * commands must match exactly and raise the repeat count. A refusal leaves the group untouched.
 */
#include "tandril/text/token/buffer/undo_merge.h"

#include <string>

#include "core/command_string.h"
#include "core/value.h"
#include "tandril/text/token/buffer/undo_group.h"

namespace {

bool is_typing_command(substring command, substring prefix) { return command.begins_with(prefix); }

bool typed_characters(substring command, substring* name, std::string* characters) {
    value args;
    return parse_command_string(command, name, &args) && args.get_member("characters", characters);
}

// The characters as a JSON string body: the reader refuses raw line breaks
// inside strings, so newline and carriage return are escaped with the quote
// and the backslash; every other byte stays as it is.
void append_escaped(std::string const& text, std::string* out) {
    for (char c : text) {
        if (c == '\n') *out += "\\n";
        else if (c == '\r') *out += "\\r";
        else if (c == '"' || c == '\\') *out += '\\', *out += c;
        else *out += c;
    }
}

bool merge_typing(undo_group& group, substring command, string_pool& pool) {
    substring old_name, new_name;
    std::string old_chars, new_chars;
    if (!typed_characters(group.command_text(), &old_name, &old_chars)) return false;
    if (!typed_characters(command, &new_name, &new_chars)) return false;
    if (old_name.compare(new_name) != 0) return false;
    // A space joins only after a space, but a letter may follow one: typing "a b" key by key gives
    // one group for "a" and another for " b".
    if (new_chars == " " && (old_chars.empty() || old_chars.back() != ' ')) return false;
    if (new_chars == "\n" && (old_chars.empty() || old_chars.back() != '\n')) return false;
    std::string merged = old_name.str();
    merged += " {\"characters\": \"";
    append_escaped(old_chars, &merged);
    append_escaped(new_chars, &merged);
    merged += "\"}";
    group.command = pool.intern(merged);
    return true;
}

}  // namespace

bool merge_into_group(undo_group& group, substring command, uint32_t repeat_increment, int64_t now,
                      string_pool& pool) {
    // The age counts from started, which a merge here does not move forward, so steady typing
    // still gets a new group once the window has passed. At exactly 2000 ms an edit still merges.
    if (now - group.started > undo_merge_window_ms) return false;
    substring const current = group.command_text();
    for (char const* prefix : {"insert ", "overwrite "}) {
        if (is_typing_command(current, prefix) && is_typing_command(command, prefix))
            return merge_typing(group, command, pool);
    }
    // An empty command never matches, not even another empty one.
    if (current.empty() || current.compare(command) != 0) return false;
    group.repeat += repeat_increment;
    return true;
}
