#pragma once
// css_parser: tokens to component values, declaration blocks and selectors,
// with two tokens of look-ahead. Nothing is reported: malformed input ends
// a list early and what was read is kept. The one exception is nesting:
// functions nested deeper than max_function_depth end the whole text, and
// too_deep() says so, since the reader recurses once a level.

#include <vector>

#include "core/string_table.h"
#include "core/substring.h"
#include "html/css_token.h"
#include "html/css_value.h"

namespace minihtml {
class element_node;
}

// One element of a selector; ids of the document's string table, no_name
// when absent (a '*' tag is absent too).
struct compound_selector {
    static constexpr uint16_t no_name = 0xffff;
    uint16_t id_name = no_name;
    uint16_t tag_name = no_name;
    std::vector<uint16_t> class_names;
    friend bool operator==(compound_selector const&, compound_selector const&) = default;

    // The element has this id, this tag and every one of these classes.
    bool matches(minihtml::element_node const& element) const;
};

class css_parser {
public:
    static constexpr int max_function_depth = 512;

    void begin(char const* text_begin, char const* text_end);
    void advance();
    bool accept(uint32_t kind);
    void skip_whitespace() { accept(css_whitespace); }

    css_token const& current() const { return current_token; }
    // Where the current token's scan began, comments before it included.
    char const* position() const { return current_position; }
    // Whether a function nested deeper than max_function_depth ended the
    // text; what was read before it is incomplete.
    bool too_deep() const { return nesting_exceeded; }

    // The values of one declaration; the property selects the font-family
    // and line-height readings.
    void parse_component_values(substring property, std::vector<css_value>* values);
    // After "name(": the argument groups up to the closing parenthesis.
    void parse_function_arguments(css_value* function);
    void parse_declarations(std::vector<css_declaration>* declarations);
    // False when nothing could be read as a selector.
    bool parse_selector(std::vector<compound_selector>* compounds, string_table* names);
    void parse_selector_list(std::vector<std::vector<compound_selector>>* selectors, string_table* names);

private:
    // Reads a function value named by the identifier just passed.
    css_value read_function(substring name);

    char const* end = nullptr;
    char const* current_position = nullptr;
    char const* next_position = nullptr;
    char const* after_next = nullptr;
    css_token current_token;
    css_token next_token;
    int function_depth = 0;
    bool nesting_exceeded = false;
};
