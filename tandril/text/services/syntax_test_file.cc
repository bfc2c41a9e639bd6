/*
 * Splits the bytes into lines, reads the header from the first line, then collects assertions from
 * the lines after it. The header has to come first, because its comment markers decide which later
 * lines assert and where their text ends. Both steps return an empty string on success or a
 * finished message, and the first message ends the reading and becomes the result. Searching works
 * on byte offsets, while the stored columns count characters from 1.
 */
#include "tandril/text/services/syntax_test_file.h"

#include "tandril/text/services/syntax_test_layout.h"

namespace {

// A place to quote under an error. `line` must be a real 1-based line, since problem() indexes the
// file's lines with it.
struct note {
    int32_t line;
    int32_t column;
    int32_t length;
    char const* text;
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view leading_blanks(std::string_view line) {
    std::size_t end = 0;
    while (end < line.size() && is_blank(line[end])) ++end;
    return line.substr(0, end);
}

// The 1-based character column of a byte offset of the line.
int32_t column_of(std::string_view line, std::size_t offset) {
    // In "é ^" the caret is at byte 3, with two characters before it, so its column is 3.
    return character_count(line.substr(0, offset)) + 1;
}

class structure_reader {
public:
    structure_reader(std::string_view path, syntax_test_file& file) : path(path), file(file) {}

    // The message of the first problem; empty when there is none.
    std::string read() {
        // Must come before read_header, which takes the first line unasked.
        if (file.lines.empty()) return problem("file is empty", {});
        std::string message = read_header();
        if (message.empty()) message = read_assertions();
        return message;
    }

private:
    std::string problem(char const* what, std::vector<note> const& notes) const {
        // The first note gives the location; without notes the zeros leave just the path.
        std::string out = notes.empty() ? test_location(path, 0, 0)
                                        : test_location(path, notes.front().line, notes.front().column);
        out += "\nerror: ";
        out += what;
        out += '\n';
        for (note const& n : notes) {
            int32_t const width = digit_count(n.line);
            append_source_line(out, width, n.line, file.lines[n.line - 1]);
            append_marker_line(out, width, n.column, n.length, '^');
            out += n.text;
            out += '\n';
        }
        return out;
    }

    std::string read_header() {
        std::string_view const line = file.lines.front();
        int32_t const line_end_column = character_count(line) + 1;
        std::string_view const marker = "SYNTAX TEST";
        std::size_t const at = line.find(marker);
        if (at == std::string_view::npos)
            return problem("unable to find `SYNTAX TEST` marker",
                           {{1, 1, character_count(line), "must be somewhere on the first line"}});
        // The text before the marker, so `<!-- SYNTAX TEST reindent "a.b" -->` gives `<!--` here,
        // then `a.b` as the syntax and `-->` as the comment end.
        file.comment_start = trimmed(line.substr(0, at));
        if (file.comment_start.empty())
            return problem("unable to determine comment start marker",
                           {{1, 1, 1, "comment start marker was expected here"}});
        std::size_t i = at + marker.size();
        // Each pass skips blanks, then either stops at the opening quote or takes one option word.
        // Running out of line here means that no quote came.
        for (;;) {
            while (i < line.size() && is_blank(line[i])) ++i;
            if (i == line.size())
                return problem("missing syntax marker", {{1, line_end_column, 1, "syntax was expected here"}});
            if (line[i] == '"') break;
            std::size_t const word_start = i;
            while (i < line.size() && !is_blank(line[i]) && line[i] != '"') ++i;
            // A word running into the quote is not an option.
            if (i < line.size() && line[i] == '"') continue;
            std::string_view const word = line.substr(word_start, i - word_start);
            if (word == "reindent") {
                file.reindent_unchanged = file.reindent_unindented = true;
            } else if (word == "reindent-unindented") {
                file.reindent_unindented = true;
            } else if (word == "reindent-unchanged") {
                file.reindent_unchanged = true;
            } else if (word == "partial-symbols") {
                file.partial_symbols = true;
            } else {
                return problem("unknown option", {{1, column_of(line, word_start), character_count(word),
                                                   "expected `reindent`, `reindent-unindented`, "
                                                   "`reindent-unchanged` or `partial-symbols`"}});
            }
        }
        // The next quote closes the path; there is no escape for a quote inside it.
        std::size_t const close = line.find('"', i + 1);
        if (close == std::string_view::npos)
            return problem("unclosed quote", {{1, column_of(line, i), 1, "opened quote here"},
                                              {1, line_end_column, 1, "expected closing quote before end of line"}});
        file.syntax_path = line.substr(i + 1, close - i - 1);
        file.comment_end = trimmed(line.substr(close + 1));
        return {};
    }

    // Whether the line asserts; fills the assertion's own fields.
    bool read_assertion(std::string_view line, syntax_test_assertion* out) const {
        // Nothing is written to `out` before a marker run is found, so a false return leaves it
        // untouched.
        std::size_t const start = leading_blanks(line).size();
        if (line.substr(start).substr(0, file.comment_start.size()) != file.comment_start) return false;
        std::size_t const after_marker = start + file.comment_start.size();
        // The order of the searches decides the kind: a caret anywhere after the comment marker
        // wins over `<-`, and `<-` wins over an at sign.
        std::size_t run_start = line.find('^', after_marker);
        std::size_t run_end;
        if (run_start != std::string_view::npos) {
            // The first run alone is the marker; later carets stay in the text.
            run_end = line.find_first_not_of('^', run_start);
            out->column = column_of(line, run_start);
        } else if ((run_start = line.find("<-", after_marker)) != std::string_view::npos) {
            run_end = run_start + 2;
            // Carets must stand after the comment marker and cannot point at the columns it
            // covers, so `<-` tests the one character above the marker's start.
            out->column = column_of(line, start);
        } else if ((run_start = line.find('@', after_marker)) != std::string_view::npos) {
            run_end = line.find_first_not_of('@', run_start);
            out->column = column_of(line, run_start);
            out->symbol = true;
        } else {
            return false;
        }
        if (run_end == std::string_view::npos) run_end = line.size();
        // The markers are single bytes, so the byte difference is also the character count. For
        // `//  ^^ a.b` the column is 5, the length 2, the column after the run 7 and the text
        // column 8.
        out->length = line[run_start] == '<' ? 1 : static_cast<int32_t>(run_end - run_start);
        out->after_run_column = column_of(line, run_end);
        std::string_view rest = line.substr(run_end);
        // An empty end marker would be found at offset 0 and cut away all the text, hence the
        // test. When the marker is absent from the line, the text is kept whole.
        if (!file.comment_end.empty()) rest = rest.substr(0, rest.find(file.comment_end));
        std::string_view const text = trimmed(rest);
        out->text = text;
        // `text` is still a view into `line`, even when trimmed to nothing, so the pointer
        // difference is its byte offset.
        out->text_column = column_of(line, text.data() - line.data());
        return true;
    }

    std::string read_assertions() {
        int32_t tested = 1;
        for (std::size_t index = 1; index < file.lines.size(); ++index) {
            std::string_view const line = file.lines[index];
            int32_t const number = static_cast<int32_t>(index + 1);
            syntax_test_assertion assertion;
            if (!read_assertion(line, &assertion)) {
                tested = number;
                continue;
            }
            std::string_view const own = leading_blanks(line);
            std::string_view const above = leading_blanks(file.lines[tested - 1]);
            // One indentation must be a prefix of the other, or equal columns would not look
            // aligned. Two spaces under four pass; a tab under four spaces does not.
            if (!own.starts_with(above) && !above.starts_with(own))
                return problem("mismatched whitespace",
                               {{number, 1, character_count(own), "this leading white space"},
                                {tested, 1, character_count(above), "must match this"}});
            // A tab is one character but is usually drawn wider, so a marker after it would appear
            // under a different character from the one its column names.
            std::size_t const tab = line.find('\t', own.size());
            if (tab != std::string_view::npos)
                return problem("interior tabs are not allowed",
                               {{number, column_of(line, tab), 4, "please use spaces only"}});
            assertion.tested_line = tested;
            assertion.assertion_line = number;
            file.assertions.push_back(std::move(assertion));
        }
        return {};
    }

    std::string_view path;
    syntax_test_file& file;
};

}  // namespace

std::vector<std::string> split_test_lines(std::string_view bytes) {
    // Left in place, the mark would become part of the comment start, and no later line would
    // match it.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.emplace_back(bytes.substr(start, i - start));
        // Takes CR LF as one break: "a\r\nb" gives "a" and "b" with no empty line between them.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // "a\n" therefore gives one line, and empty input gives none, which the reader reports as an
    // empty file.
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

result<syntax_test_file, std::string> read_syntax_test_file(std::string_view path, std::string_view bytes) {
    syntax_test_file file;
    // The lines are filled in before the reader starts, as it works on `file` by reference.
    file.lines = split_test_lines(bytes);
    std::string message = structure_reader(path, file).read();
    if (!message.empty()) return message;
    return file;
}
