/*
 * Cuts the text of an attributes file into lines and turns each usable one into a rule or a macro
 * appended to the caller's target. parse_attributes trims and filters the lines, and parse_line
 * separates the pattern from the tokens, which parse_attribute_settings reads. Appending keeps
 * file order, and that order carries meaning: later rules override earlier ones, and a line can
 * use only macros defined before it.
 */
#include "zgit/attributes/attribute_file.h"

#include <cstring>
#include <optional>
#include <string>

#include "zgit/patterns/path_pattern.h"

namespace zgit {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_octal(char c) { return c >= '0' && c <= '7'; }

// The C-quoted pattern after the opening quote; *rest is left after the
// closing one. Nothing for a broken quote, which drops the line.
std::optional<std::string> unquote(char const* p, char const* end, char const** rest) {
    std::string out;
    while (p < end) {
        char const c = *p++;
        if (c == '"') {
            *rest = p;
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (p == end) return std::nullopt;
        char const e = *p++;
        switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'v': out += '\v'; break;
        default:
            // An octal escape has exactly three digits, the first at most 3 so that the value fits
            // a byte: \303 gives 3 << 6 | 0 << 3 | 3 = 195.
            if (e < '0' || e > '3' || end - p < 2 || !is_octal(p[0]) || !is_octal(p[1])) return std::nullopt;
            out += static_cast<char>(((e - '0') << 6) | ((p[0] - '0') << 3) | (p[1] - '0'));
            p += 2;
        }
    }
    return std::nullopt;
}

// A pattern taken whole from quotes, written so that the line parser keeps
// it: a leading "#" and trailing spaces escaped.
std::string as_pattern_line(std::string const& pattern) {
    std::string line;
    size_t kept = pattern.size();
    while (kept > 0 && pattern[kept - 1] == ' ') --kept;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if ((i == 0 && pattern[0] == '#') || i >= kept) line += '\\';
        line += pattern[i];
    }
    return line;
}

// The line must be trimmed and not empty, because its first byte is read unchecked.
void parse_line(substring line, substring folder, bool ignore_case, memory_arena* arena,
                attribute_file_target const& target) {
    std::string pattern;
    char const* states = line.end;
    if (*line.begin == '"') {
        auto unquoted = unquote(line.begin + 1, line.end, &states);
        if (!unquoted) return;
        pattern = std::move(*unquoted);
    } else {
        states = line.begin;
        while (states < line.end && !is_blank(*states)) ++states;
        pattern.assign(line.begin, states);
    }
    substring const tokens(states, line.end);

    if (substring(pattern).begins_with("[attr]")) {
        if (!target.macros_allowed) return;
        attribute_macro macro{pattern.substr(6), {}};
        // Macros named in the definition are expanded now, so redefining one of them later does
        // not change this macro.
        if (!parse_attribute_settings(tokens, *target.macros, arena, &macro.settings)) return;
        if (macro.settings.sets_anything()) target.macros->push_back(std::move(macro));
        return;
    }
    auto compiled = parse_path_pattern(as_pattern_line(pattern), folder, ignore_case);
    if (!compiled || compiled->negated) return;
    attribute_rule rule{{}, {}};
    if (!parse_attribute_settings(tokens, *target.macros, arena, &rule.settings)) return;
    if (!rule.settings.sets_anything()) return;
    // The compiled pattern is a local that dies on return, so the rule's view must point at an
    // arena copy. Copying last spares the arena the patterns of dropped lines.
    rule.pattern = copy_to_arena(*compiled, arena);
    target.rules->push_back(rule);
}

}  // namespace

void parse_attributes(substring text, substring folder, bool ignore_case, memory_arena* arena,
                      attribute_file_target const& target) {
    char const* p = text.begin;
    // A UTF-8 byte order mark would otherwise become part of the first pattern.
    if (text.begins_with("\xEF\xBB\xBF")) p += 3;
    while (p < text.end) {
        char const* newline = static_cast<char const*>(std::memchr(p, '\n', text.end - p));
        char const* line_end = newline ? newline : text.end;
        char const* begin = p;
        // Moved on before the checks below, so that each "continue" lands on the next line.
        p = newline ? newline + 1 : text.end;
        // Measured before trimming, so blanks and a final "\r" count towards the limit.
        if (static_cast<size_t>(line_end - begin) > longest_attribute_line) continue;
        // Git skips leading blanks before looking for a comment.
        while (begin < line_end && is_blank(*begin)) ++begin;
        while (line_end > begin && is_blank(line_end[-1])) --line_end;
        if (begin == line_end || *begin == '#') continue;
        parse_line(substring(begin, line_end), folder, ignore_case, arena, target);
    }
}

}  // namespace zgit
