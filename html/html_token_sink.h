#pragma once
// What the HTML tokeniser reports: tags, attributes with their value pieces,
// texts and errors. The document's tree builder and the snippet builder of
// one-line runs both take these, and log errors in the same words.

#include "core/substring.h"

class memory_arena;

namespace minihtml {

enum parse_error_kind { unexpected_character = 0, unexpected_eof = 1, unexpected_null = 2 };

// Tab, line feed, carriage return and space; not form feed.
inline bool is_html_whitespace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

class html_token_sink {
public:
    virtual ~html_token_sink() = default;
    virtual void error(char const* at, parse_error_kind kind) = 0;
    // A start tag's name as written; its attributes follow.
    virtual void open_element(substring name) = 0;
    virtual void text(substring piece) = 0;
    // An end tag's name as written.
    virtual void close_element(substring name) = 0;
    virtual void new_attribute(substring name) = 0;
    // One piece of the last attribute's value: source bytes or a reference's text.
    virtual void add_value(substring piece) = 0;
    // The start tag ended: the pending attributes belong to its element.
    virtual void commit() = 0;
    // Attributes of end tags are scanned for errors and dropped.
    virtual void drop_attributes() = 0;
    virtual void finish() = 0;
    // Where decoded numeric references are kept.
    virtual memory_arena* arena() = 0;
};

// Feeds the sink every token of the text, then finish().
void tokenise_html(substring text, html_token_sink* sink);

// The log lines of the two kinds of error, positions counted in `source`.
void log_parse_error(substring source, char const* at, parse_error_kind kind);
void log_mismatched_close(substring source, substring name, substring open);

}  // namespace minihtml
