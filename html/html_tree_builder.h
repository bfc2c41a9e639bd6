#pragma once
// The HTML parser's tree builder: where the tokeniser's tags, attributes
// and texts go, through the modes before html, before body and in body.
// The first error stops all building; what was built stays.

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory_arena.h"
#include "core/substring.h"
#include "html/html_token_sink.h"

namespace minihtml {

class document;
class element_node;

class html_tree_builder : public html_token_sink {
public:
    // Positions in the log lines count in `source`.
    html_tree_builder(substring source, document* doc) : source(source), doc(doc) {}

    // Logs the error at that position and stops building.
    void error(char const* at, parse_error_kind kind) override;
    // A start tag's name as written; its attributes follow.
    void open_element(substring name) override;
    void text(substring piece) override;
    // An end tag's name as written.
    void close_element(substring name) override;
    void new_attribute(substring name) override;
    // One piece of the last attribute's value: source bytes or a reference's text.
    void add_value(substring piece) override;
    // Stores the pending attributes on the element the start tag made.
    void commit() override;
    // Attributes of end tags are scanned for errors and dropped.
    void drop_attributes() override;
    // Every parsed document has a root.
    void finish() override;

    memory_arena* arena() override;

private:
    enum mode_kind { before_html, before_body, in_body };

    struct pending_attribute {
        uint16_t name;
        substring value;   // the first piece, where it lies
        std::string text;  // the joined pieces once a second arrives
        bool joined;
    };

    uint16_t intern_lower(substring name);
    void make_root();
    void make_implicit_body();
    void make_element(uint16_t tag);

    substring source;
    document* doc;
    element_node* current = nullptr;
    element_node* target = nullptr;  // where the pending attributes go
    int depth = 0;                   // open elements below the root
    bool stopped = false;
    mode_kind mode = before_html;
    std::vector<pending_attribute> pending;
    std::string lower;  // the lower-cased tag name
};

}  // namespace minihtml
