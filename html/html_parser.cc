/*
 * Splits HTML text into pieces and feeds them to a sink while reading, and formats the parse
 * errors for the log. A start tag reaches the sink as open_element, then new_attribute and
 * add_value calls, then commit; an end tag as close_element. Pieces are ranges of the source,
 * except decoded references, which are made with the sink's arena. Malformed input is reported and
 * reading goes on. parse_html runs the tokeniser over a tree builder, while parse_plain_text hands
 * the builder its text directly.
 */
#include "html/html_parser.h"

#include <string>

#include "core/dcheck.h"
#include "core/log.h"
#include "html/character_reference.h"
#include "html/check_document_tree.h"
#include "html/document.h"
#include "html/html_tree_builder.h"

namespace minihtml {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Digits and '#' are included so that numeric references such as "&#65;" are scanned whole.
bool is_reference_char(char c) { return is_letter(c) || (c >= '0' && c <= '9') || c == '#'; }
bool is_reference_terminator(char c) { return c == ';' || is_html_whitespace(c); }

// The tokeniser's states; each reads the byte at p.
enum state_kind {
    data,
    tag_open,
    end_tag_open,
    tag_name,
    end_tag_name,
    before_attribute_name,
    attribute_name,
    after_attribute_name,
    before_attribute_value,
    quoted_value,
    unquoted_value,
    self_closing,
    raw_text,
};

// A state machine over the source. Between steps, p is the next byte to read and `mark` the start
// of the piece being collected, so a finished piece is the range from mark to p. A step moves p at
// most to `end`, which step() tests before it reads a byte.
class tokeniser {
public:
    tokeniser(substring text, html_token_sink* builder) : begin(text.begin), end(text.end), builder(builder) {}

    void run() {
        p = begin;
        mark = begin;
        state = data;
        while (step()) {
        }
        // Sent once, whether the input ended in text or in the middle of a tag.
        builder->finish();
    }

private:
    // One step of the current state; false once the input is done.
    bool step() {
        if (p == end) return at_end();
        char const c = *p;
        switch (state) {
            case data:
                if (c == '&') {
                    // Text before the reference has to go out first to keep the order. The range
                    // is empty when markup or another reference came right before.
                    builder->text(substring(mark, p));
                    return read_reference(false);
                }
                if (c == '<') {
                    builder->text(substring(mark, p));
                    ++p;
                    state = tag_open;
                    return true;
                }
                // Only reported; the null byte stays part of the text.
                if (c == 0) builder->error(p, unexpected_null);
                ++p;
                return true;
            case tag_open:
                // '!' before a letter starts a tag like any other, so "<!doctype html>" opens an
                // element named "!doctype" with an attribute "html".
                if (is_letter(c) || (c == '!' && p + 1 < end && is_letter(p[1]))) {
                    mark = p++;
                    state = tag_name;
                    in_end_tag = false;
                } else if (c == '/') {
                    ++p;
                    state = end_tag_open;
                } else {
                    builder->error(p, unexpected_character);
                    // p - 1 is the '<', since this state is entered right after one. It becomes
                    // text and the current byte is read again as data, so "a < b" arrives as "a ",
                    // "<" and " b".
                    builder->text(substring(p - 1, p));
                    resume_data(p);
                }
                return true;
            case end_tag_open:
                if (is_letter(c)) {
                    mark = p++;
                    state = end_tag_name;
                    in_end_tag = true;
                } else {
                    builder->error(p, unexpected_character);
                    // Here the "</" does not become text: "</3" leaves "3".
                    resume_data(p);
                }
                return true;
            case tag_name:
                if (is_html_whitespace(c) || c == '/' || c == '>') {
                    // Kept until the '>' because end_of_start_tag needs the name after `mark` has
                    // moved on to attributes.
                    tag = substring(mark, p);
                    builder->open_element(tag);
                    after_name(c);
                    return true;
                }
                if (c == 0) builder->error(p, unexpected_null);
                ++p;
                return true;
            case end_tag_name:
                if (is_html_whitespace(c)) {
                    // The element closes as soon as its name ends. Anything up to the '>' still
                    // runs through the attribute states, where in_end_tag keeps it from the sink.
                    builder->close_element(substring(mark, p));
                    builder->drop_attributes();
                    ++p;
                    state = before_attribute_name;
                } else if (c == '>') {
                    builder->close_element(substring(mark, p));
                    resume_data(p + 1);
                } else {
                    if (c == 0) builder->error(p, unexpected_null);
                    ++p;
                }
                return true;
            case before_attribute_name:
                if (is_html_whitespace(c)) {
                    ++p;
                } else if (c == '/') {
                    ++p;
                    state = self_closing;
                } else if (c == '>') {
                    end_of_start_tag();
                } else {
                    // These bytes are reported but still begin an attribute name.
                    if (c == '"' || c == '\'' || c == '<' || c == '=') builder->error(p, unexpected_character);
                    if (c == 0) builder->error(p, unexpected_null);
                    start_attribute_name();
                }
                return true;
            case attribute_name:
                if (is_html_whitespace(c)) {
                    new_attribute();
                    ++p;
                    state = after_attribute_name;
                } else if (c == '=') {
                    new_attribute();
                    ++p;
                    state = before_attribute_value;
                } else if (c == '>') {
                    new_attribute();
                    end_of_start_tag();
                } else {
                    if (c == '"' || c == '\'' || c == '<') builder->error(p, unexpected_character);
                    if (c == 0) builder->error(p, unexpected_null);
                    ++p;
                }
                return true;
            case after_attribute_name:
                if (is_html_whitespace(c)) {
                    ++p;
                } else if (c == '=') {
                    // The name went to the sink before this state, so whitespace around '=' does
                    // no harm: the value that follows belongs to that attribute.
                    ++p;
                    state = before_attribute_value;
                } else if (c == '>') {
                    end_of_start_tag();
                } else {
                    if (c == '"' || c == '\'' || c == '<') builder->error(p, unexpected_character);
                    if (c == 0) builder->error(p, unexpected_null);
                    start_attribute_name();
                }
                return true;
            case before_attribute_value:
                if (is_html_whitespace(c)) {
                    ++p;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                    mark = ++p;
                    state = quoted_value;
                } else if (c == '>') {
                    builder->error(p, unexpected_character);
                    end_of_start_tag();
                } else {
                    if (c == '<' || c == '=' || c == '`') builder->error(p, unexpected_character);
                    if (c == 0) builder->error(p, unexpected_null);
                    // A value may start with a reference; other bytes are taken here.
                    mark = p;
                    if (c != '&') ++p;
                    state = unquoted_value;
                }
                return true;
            case quoted_value:
                // Just the quote that opened the value closes it, so "it's" in double quotes keeps
                // its apostrophe.
                if (c == quote) {
                    add_value(substring(mark, p));
                    ++p;
                    state = before_attribute_name;
                } else if (c == '&') {
                    // A value reaches the sink in pieces, with the state unchanged across the
                    // reference: "a&amp;b" gives "a", the decoded text and then "b". The sink has
                    // to join them.
                    add_value(substring(mark, p));
                    return read_reference(true);
                } else {
                    if (c == 0) builder->error(p, unexpected_null);
                    ++p;
                }
                return true;
            case unquoted_value:
                if (is_html_whitespace(c)) {
                    add_value(substring(mark, p));
                    ++p;
                    state = before_attribute_name;
                } else if (c == '>') {
                    add_value(substring(mark, p));
                    end_of_start_tag();
                } else if (c == '&') {
                    add_value(substring(mark, p));
                    return read_reference(true);
                } else {
                    if (c == '"' || c == '\'' || c == '<' || c == '=' || c == '`') {
                        builder->error(p, unexpected_character);
                    }
                    if (c == 0) builder->error(p, unexpected_null);
                    ++p;
                }
                return true;
            case self_closing:
                if (is_html_whitespace(c)) {
                    ++p;
                } else if (c == '>') {
                    // The slash closes nothing and starts no raw text.
                    if (in_end_tag) {
                        builder->drop_attributes();
                    } else {
                        builder->commit();
                    }
                    resume_data(p + 1);
                } else {
                    if (c == 0) builder->error(p, unexpected_null);
                    builder->error(p, unexpected_character);
                    ++p;
                }
                return true;
            case raw_text:
                return scan_raw_text();
        }
        return false;
    }

    bool at_end() {
        if (state == data) {
            builder->text(substring(mark, end));
        } else {
            // A tag cut off by the end is reported and not committed.
            builder->error(end, unexpected_eof);
        }
        return false;
    }

    // Moves p and mark together; with mark left behind, the next text would include the markup
    // just read.
    void resume_data(char const* at) {
        p = at;
        mark = at;
        state = data;
    }

    // After a start tag's name, at the whitespace, '/' or '>' that ended it.
    void after_name(char c) {
        // Leaves p on the '>', where end_of_start_tag expects it.
        if (c == '>') {
            end_of_start_tag();
            return;
        }
        ++p;
        state = c == '/' ? self_closing : before_attribute_name;
    }

    void start_attribute_name() {
        mark = p++;
        state = attribute_name;
    }

    void new_attribute() {
        if (!in_end_tag) builder->new_attribute(substring(mark, p));
    }

    void add_value(substring piece) {
        if (!in_end_tag) builder->add_value(piece);
    }

    // At the '>' of a start tag (or of an end tag's attributes).
    void end_of_start_tag() {
        if (in_end_tag) {
            builder->drop_attributes();
            resume_data(p + 1);
            return;
        }
        builder->commit();
        // Checked after commit, so that the element is complete before its raw text arrives. From
        // here '<' and '&' are plain bytes until the matching end tag.
        if (tag.icompare("style") == 0) {
            mark = ++p;
            state = raw_text;
        } else {
            resume_data(p + 1);
        }
    }

    // At '&': the reference's text goes to the text or to the value; an
    // unknown one stays as written.
    bool read_reference(bool in_value) {
        char const* const amp = p;
        char const* q = p + 1;
        while (q < end && is_reference_char(*q)) ++q;
        // Returning false ends run() without a call to at_end, so the end of input is dealt with
        // here. In text, a lone '&' as the last byte is still passed on.
        if (q == end) {
            p = end;
            if (in_value) {
                builder->error(end, unexpected_eof);
            } else if (q == amp + 1) {
                builder->text(substring(amp, end));
            } else {
                builder->error(end, unexpected_eof);
            }
            return false;
        }
        char const* decoded = nullptr;
        if (is_reference_terminator(*q)) {
            // The range includes the terminator: "&lt;" is looked up as "lt;".
            decoded = decode_character_reference(builder->arena(), substring(amp + 1, q + 1));
        }
        substring const piece = decoded ? substring(decoded) : substring(amp, q);
        // A ';' is used up by a decoded reference, but whitespace is not: "&lt x" continues at the
        // space. When nothing was decoded, "&foo" goes out as written and its ';' is read next as
        // an ordinary byte.
        char const* const resume = decoded && *q == ';' ? q + 1 : q;
        if (in_value) {
            add_value(piece);
            p = resume;
            mark = resume;
        } else {
            builder->text(piece);
            resume_data(resume);
        }
        return true;
    }

    // Inside `style`: everything up to "</style" and '>' is one text.
    bool scan_raw_text() {
        for (char const* q = p; q + 1 < end; ++q) {
            if (q[0] != '<' || q[1] != '/') continue;
            char const* r = q + 2;
            while (r < end && is_html_whitespace(*r)) ++r;
            char const* const letters = r;
            while (r < end && is_letter(*r)) ++r;
            char const* s = r;
            while (s < end && is_html_whitespace(*s)) ++s;
            // Whitespace is allowed on both sides of the name and case is ignored, so "</ STYLE >"
            // ends the text too. Other end tags, such as "</b>", stay inside it.
            if (substring(letters, r).icompare("style") == 0 && s < end && *s == '>') {
                builder->text(substring(mark, q));
                builder->close_element(substring(letters, r));
                resume_data(s + 1);
                return true;
            }
            // The loop's ++q then continues at r. The bytes passed over are whitespace and
            // letters, so no '<' is missed.
            q = r - 1;
        }
        p = end;
        builder->error(end, unexpected_eof);
        return false;
    }

    char const* begin;
    char const* end;
    // Not owned; it must live until run() returns.
    html_token_sink* builder;
    char const* p = nullptr;
    char const* mark = nullptr;
    state_kind state = data;
    substring tag;  // the name of the start tag being read
    char quote = '"';
    // Set when a tag name starts. The attribute states serve both kinds of tag and use this to
    // tell them apart.
    bool in_end_tag = false;
};

// Indexed by parse_error_kind, so the order must follow that enum's values.
char const* const error_names[] = {"Unexpected character", "Unexpected EOF", "Unexpected NULL"};

// "line L column C": columns count from 0 on the first line and from 1
// after a line feed.
std::string position(substring source, char const* at) {
    long line = 1;
    char const* last_feed = nullptr;
    for (char const* p = source.begin; p < at; ++p) {
        if (*p == '\n') {
            ++line;
            last_feed = p;
        }
    }
    long const column = last_feed ? at - last_feed : at - source.begin;
    return "line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace

void tokenise_html(substring text, html_token_sink* sink) { tokeniser(text, sink).run(); }

void log_parse_error(substring source, char const* at, parse_error_kind kind) {
    // The message carries the whole source from the error on, so `at` must point into `source` or
    // to its end.
    log_helper() << "Parse Error at " << position(source, at) << ": " << substring(at, source.end)
                 << " code: " << error_names[kind];
}

// `name` has to be a range of `source`, since its start gives the position; `open` is only
// printed.
void log_mismatched_close(substring source, substring name, substring open) {
    log_helper() << "Parse Error at " << position(source, name.begin) << ": closing " << name
                 << " does not match opening " << open;
}

void parse_html(substring text, document* doc) {
    html_tree_builder builder(text, doc);
    tokenise_html(text, &builder);
    // Checked once the builder has been told to finish, when the tree is meant to be complete.
    CORVANE_DCHECK(check_document_tree(*doc));
}

void parse_plain_text(substring text, document* doc) {
    html_tree_builder builder(text, doc);
    // Without the tokeniser, '<' and '&' reach the builder as ordinary characters, and finish has
    // to be called by hand.
    builder.text(text);
    builder.finish();
}

}  // namespace minihtml
