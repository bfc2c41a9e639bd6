/*
 * Walks a command template once, from left to right, copying the shell's own text and replacing
 * variable references by their values. While it copies, it tracks which kind of quote the shell
 * would be inside, because that decides how the next value has to be escaped. Values are appended
 * without being scanned again, so a quote character in a value cannot disturb that tracking. The
 * overload for structured values walks arrays and objects and hands each string to the text
 * version.
 */
#include "app/build/shell_command_expansion.h"

#include "core/expand_variables.h"
#include "core/spawn_process.h"
#include "core/value.h"

namespace {

enum class quoting { none, single, twice };

// Plain ASCII ranges, so a byte of a multi-byte character ends a name.
bool is_name_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

// The end of the reference starting at the $ at `at`, or `at` when none
// starts there.
size_t reference_end(std::string_view text, size_t at) {
    size_t i = at + 1;
    if (i < text.size() && is_name_start(text[i])) {
        while (i < text.size() && is_name_char(text[i])) ++i;
        return i;
    }
    // $1, $(date) and ${1} are not references and stay for the shell to read.
    if (i >= text.size() || text[i] != '{' || i + 1 >= text.size() || !is_name_start(text[i + 1])) return at;
    // ${name...}: to the brace that closes it, nested and escaped ones
    // skipped as the variable language does.
    int depth = 0;
    // i still stands on the first {, which takes depth to 1. For ${a:${b}} depth goes 1, 2, 1, 0,
    // so the last brace ends the reference.
    for (; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
        } else if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && --depth == 0) {
            return i + 1;
        }
    }
    // No brace closed the reference, so the $ counts as ordinary text.
    return at;
}

std::string quoted(std::string const& v, quoting where) {
    switch (where) {
        case quoting::none: return quote_process_argument(v);
        case quoting::single: {
            std::string out;
            for (char c : v) {
                // A single-quoted string has no escapes, so the quote is closed, an escaped one
                // added and the string opened again: it's becomes it'\''s.
                if (c == '\'')
                    out += "'\\''";
                else
                    out += c;
            }
            return out;
        }
        case quoting::twice: {
            std::string out;
            for (char c : v) {
                if (c == '$' || c == '`' || c == '"' || c == '\\') out += '\\';
                out += c;
            }
            return out;
        }
    }
    return v;
}

}  // namespace

std::string expand_shell_command(std::map<std::string, std::string> const& variables, substring command) {
    std::string_view const text(command.begin, command.length());
    std::string out;
    quoting where = quoting::none;
    for (size_t i = 0; i < text.size();) {
        char const c = text[i];
        // Applies inside single quotes as well, and has to come before the general backslash step,
        // which would keep the backslash.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '$') {
            // The variable language's escape: the shell gets the $.
            out += '$';
            i += 2;
            continue;
        }
        if (c == '$') {
            size_t const end = reference_end(text, i);
            if (end != i) {
                std::string const reference(text.substr(i, end - i));
                // A default written inside the braces is quoted in the same way as a value.
                out += quoted(expand_variables(variables, reference), where);
                i = end;
                continue;
            }
        }
        // What the shell makes of the template's own characters decides
        // where the next value lands; a backslash outside single quotes
        // takes the next character out of that reading.
        if (where != quoting::single && c == '\\' && i + 1 < text.size()) {
            // For \\$x the pair is copied whole and $x is then expanded; a \" leaves the quoting
            // state as it was.
            out += c;
            out += text[i + 1];
            i += 2;
            continue;
        }
        // A ' inside "..." and a " inside '...' are plain characters and do not change the state.
        if (where == quoting::none) {
            if (c == '\'') where = quoting::single;
            if (c == '"') where = quoting::twice;
        } else if (where == quoting::single) {
            if (c == '\'') where = quoting::none;
        } else if (c == '"') {
            where = quoting::none;
        }
        out += c;
        ++i;
    }
    return out;
}

void expand_shell_command(std::map<std::string, std::string> const& variables, value* v) {
    switch (v->kind()) {
        case vkSTRING: *v = value(expand_shell_command(variables, v->as_string())); break;
        case vkARRAY:
            for (value& item : v->as_array()) expand_shell_command(variables, &item);
            break;
        case vkOBJECT:
            // Keys are left as written.
            for (auto& [key, item] : v->as_object()) expand_shell_command(variables, &item);
            break;
        default: break;
    }
}
