/*
 * Reads git configuration text in one forward pass and hands each variable to a sink as soon as
 * its value is complete. The run loop looks at one character to choose between blank, comment,
 * header and variable, and the chosen step moves the shared position past what it used. A header
 * only changes the remembered section and subsection, which then apply to every variable up to the
 * next header. A false result from any step, or from the sink, ends the parse at once; variables
 * already handed over are not taken back.
 */
#include "zgit/config/config_parser.h"

namespace zgit {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_alnum(char c) { return is_alpha(c) || (c >= '0' && c <= '9'); }

// Serves one parse of one text. The text is not copied, so its bytes must stay in place until run
// returns, even while the sink is at work.
class parser {
public:
    parser(substring text, config_sink* sink, error_log* log) : p(text.begin), end(text.end), sink(sink), log(log) {}

    bool run() {
        // A UTF-8 byte-order mark is skipped at the very start only; further on, its first byte
        // would be refused as the start of a variable name.
        if (substring(p, end).begins_with("\xEF\xBB\xBF")) p += 3;
        while (p < end) {
            char const c = *p;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++p;
            } else if (c == '#' || c == ';') {
                // Stops on the line feed, not after it, and the loop then takes that as a blank.
                skip_line();
            } else if (c == '[') {
                if (!parse_section_header()) return false;
            } else if (!parse_variable()) {
                return false;
            }
        }
        return true;
    }

private:
    // Returns false in every case, so that callers can log and give up in one return statement.
    // Without a log the message is dropped and the result is the same.
    bool fail(char const* function, char const* what, std::string message) {
        log_error(log, basic_error{{function, "src/zgit/config_parser", 0}, std::string(what) + message});
        return false;
    }
    bool header_error(std::string message) {
        return fail("parse_section_header", "Failed to parse config header: ", std::move(message));
    }
    bool subsection_error(std::string message) {
        return fail("parse_section_header_subsection", "Failed to parse config header subsection: ",
                    std::move(message));
    }
    bool variable_error(std::string message) {
        return fail("parse_variable", "Failed to parse variable: ", std::move(message));
    }

    // A line feed, or a carriage return followed by one, at q.
    bool line_end_at(char const* q) const { return q < end && (*q == '\n' || (*q == '\r' && q + 1 < end && q[1] == '\n')); }

    void skip_line() {
        while (p < end && *p != '\n') ++p;
    }

    // Called with p on the "[". Dots belong to the name, so "[Branch.Main]" gives the section
    // "branch.main" without a subsection, lower-cased throughout.
    bool parse_section_header() {
        ++p;
        std::string name;
        while (p < end && (is_alnum(*p) || *p == '-' || *p == '.')) name += lower(*p++);
        if (p == end) return header_error("reached end of file");
        char const c = *p;
        if (c == ']') {
            if (name.empty()) return header_error("empty section");
            ++p;
            section = std::move(name);
            // The old subsection text stays in its field; this flag alone keeps it from the
            // variables that follow.
            has_subsection = false;
            return true;
        }
        // A carriage return counts as a blank unless a line feed follows, when it is part of the
        // line's end. The quoted subsection has to begin on the same line.
        if (c == ' ' || c == '\t' || (c == '\r' && !line_end_at(p))) {
            section = std::move(name);
            return parse_subsection();
        }
        return header_error("malformed header");
    }

    bool parse_subsection() {
        while (p < end && (*p == ' ' || *p == '\t' || (*p == '\r' && !line_end_at(p)))) ++p;
        if (p == end || *p != '"') return subsection_error("missing quotes");
        ++p;
        std::string name;
        for (;;) {
            if (p == end) return subsection_error("missing closing bracket");
            char const c = *p;
            if (c == '"') {
                ++p;
                break;
            }
            if (c == '\\') {
                if (p + 1 == end) return subsection_error("reached end of file unexepectedly");
                if (line_end_at(p + 1)) return subsection_error("malformed escape sequence");
                // Only the backslash is dropped, whatever follows it: "a\tb" gives "atb" here,
                // while in a value the same escape gives a tab.
                name += p[1];
                p += 2;
                continue;
            }
            if (line_end_at(p)) return subsection_error("reached end of line unexepectedly");
            name += c;
            ++p;
        }
        if (p == end || *p != ']') return subsection_error("missing closing bracket");
        ++p;
        subsection = std::move(name);
        // Set even for an empty name, so the sink can tell [a ""] from [a].
        has_subsection = true;
        return true;
    }

    // Expects p before the end, as the run loop ensures, since the first character is read without
    // a test.
    bool parse_variable() {
        if (!is_alpha(*p))
            return variable_error(std::string("variable name starts with non-alphabet character: '") + *p + "'");
        std::string name;
        while (p < end && (is_alnum(*p) || *p == '-')) name += lower(*p++);
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        // A name alone on its line is a switch that is on, so "bare" is stored like "bare = true".
        if (p == end || line_end_at(p)) return store(name, "true");
        if (*p != '=') return variable_error("missing separator after variable name");
        ++p;
        std::string value;
        if (!parse_value(&value)) return false;
        return store(name, value);
    }

    // Collects the value up to the end of the line or an unquoted comment, and leaves p on that
    // line end for the run loop. Quotes may open and close anywhere in the value and are not kept.
    bool parse_value(std::string* value) {
        while (p < end && (*p == ' ' || *p == '\t' || (*p == '\r' && !line_end_at(p)))) ++p;
        int pending_spaces = 0;
        bool quoted = false;
        for (;;) {
            if (p == end || line_end_at(p)) {
                // A quote left open at the end of its line is an error, as
                // in git, and not a value running on to the next line.
                if (quoted) return variable_error("missing end quote");
                return true;
            }
            char const c = *p;
            if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
                // Blanks are only counted here and written once another character follows, which
                // drops them at the end of the value. "a  b  ; note" gives "a", two spaces and
                // "b". An unquoted tab comes out as a space, and blanks before the first character
                // are not counted.
                if (!value->empty()) ++pending_spaces;
                ++p;
                continue;
            }
            if (!quoted && (c == '#' || c == ';')) {
                skip_line();
                return true;
            }
            // Within quotes the count is already 0, since blanks there are taken as ordinary
            // characters.
            value->append(pending_spaces, ' ');
            pending_spaces = 0;
            if (c == '"') {
                quoted = !quoted;
                ++p;
                continue;
            }
            if (c == '\\') {
                if (p + 1 == end) {
                    ++p;
                    // A backslash as the very last character is dropped, and the value is accepted
                    // unless a quote is still open.
                    return !quoted || variable_error("missing end quote");
                }
                char const next = p[1];
                if (next == '\n') {
                    // A continuation line: the backslash and the line feed vanish, and an open
                    // quote stays open across them.
                    p += 2;
                    continue;
                }
                if (line_end_at(p + 1)) {
                    // The same with a carriage return before the line feed, hence three characters
                    // instead of two.
                    p += 3;
                    continue;
                }
                switch (next) {
                case '"': *value += '"'; break;
                case '\\': *value += '\\'; break;
                case 'b': *value += '\b'; break;
                case 'n': *value += '\n'; break;
                case 't': *value += '\t'; break;
                default: return variable_error("invalid escape sequence");
                }
                p += 2;
                continue;
            }
            *value += c;
            ++p;
        }
    }

    bool store(std::string const& name, std::string const& value) {
        // The sink gets references to the parser's own strings, which the next header overwrites,
        // so it has to copy what it keeps.
        return sink->variable(section, has_subsection ? &subsection : nullptr, name, value);
    }

    char const* p;
    char const* const end;
    config_sink* const sink;
    error_log* const log;
    std::string section;
    std::string subsection;
    bool has_subsection = false;
};

}  // namespace

bool parse_config(substring text, config_sink* sink, error_log* log) { return parser(text, sink, log).run(); }

}  // namespace zgit
