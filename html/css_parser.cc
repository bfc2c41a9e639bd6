/*
 * Reads CSS text into declarations, with their value lists, and into selectors, by recursive
 * descent over a window of two tokens. begin() must come first, as it fills that window; from then
 * on advance() moves it, and the parsing methods decide by the current token and, where needed,
 * the one after. Nothing reports a syntax error in detail: a method stops at a token it cannot use
 * and leaves it unread, so its caller decides how to go on. Functions nest by mutual recursion
 * between read_function and parse_function_arguments, bounded by a depth counter.
 */
#include "html/css_parser.h"

namespace {

css_value text_value(substring text) {
    css_value v;
    v.kind = css_value_text;
    v.text = text;
    return v;
}

// A hash's text with its '#', which the token leaves out.
substring hash_text(css_token const& token) { return substring(token.text.begin - 1, token.text.end); }

css_value dimension_value(css_token const& token) {
    css_value v;
    v.set_dimension(token.unit, parse_css_number(token.text));
    return v;
}

// Percentages share the dimension kind and differ only by unit, so whatever accepts a dimension
// receives them too.
css_value percentage_value(css_token const& token) {
    css_value v;
    v.kind = css_value_dimension;
    v.unit = css_percent;
    v.number = parse_css_number(token.text);
    return v;
}

}  // namespace

// Also clears the depth and the nesting flag, so one parser can read several texts in turn. The
// second token is read from where the first ended, which fixes the order of the last two calls.
void css_parser::begin(char const* text_begin, char const* text_end) {
    end = text_end;
    function_depth = 0;
    nesting_exceeded = false;
    current_position = text_begin;
    next_position = next_css_token(text_begin, end, &current_token);
    after_next = next_css_token(next_position, end, &next_token);
}

void css_parser::advance() {
    // The order matters: each position takes over its successor's value before that is
    // overwritten, and the new lookahead is read from the updated next_position.
    current_token = next_token;
    current_position = next_position;
    next_position = after_next;
    after_next = next_css_token(next_position, end, &next_token);
}

// Consumes the token only when it matches; on false nothing has moved.
bool css_parser::accept(uint32_t kind) {
    if (current_token.kind != kind) return false;
    advance();
    return true;
}

// Expects the opening parenthesis as the current token, with the name already passed.
css_value css_parser::read_function(substring name) {
    css_value function;
    function.kind = css_value_function;
    function.function_name = name;
    // The counter holds the functions still open, not those read so far, so any number of calls
    // side by side is fine and only nesting reaches the limit.
    if (function_depth == max_function_depth) {
        // Deeper text would only grow the stack: the reading ends here, as
        // at the end of the text, and every list above it closes.
        current_position = next_position = after_next = end;
        next_css_token(end, end, &current_token);
        next_token = current_token;
        nesting_exceeded = true;
        return function;
    }
    advance();  // '('
    skip_whitespace();
    ++function_depth;
    parse_function_arguments(&function);
    --function_depth;
    return function;
}

void css_parser::parse_component_values(substring property, std::vector<css_value>* values) {
    // Values are appended to what the vector already holds, so the test for a leading comma
    // compares with this size and not with zero.
    size_t const first = values->size();
    for (;;) {
        skip_whitespace();
        // A copy, because advance() overwrites current_token while the cases below still need this
        // one.
        css_token const token = current_token;
        switch (token.kind) {
            case css_string:
                values->push_back(text_value(token.text));
                advance();
                break;
            case css_hash_name:
            case css_hash:
                values->push_back(text_value(hash_text(token)));
                advance();
                break;
            case css_identifier: {
                advance();
                // The parenthesis must follow directly: blanks are tokens of their own, so "rgb ("
                // gives the plain text "rgb".
                if (current_token.kind == css_open_paren) {
                    values->push_back(read_function(token.text));
                } else if (token.text == "inherit") {
                    css_value v;
                    v.kind = css_value_inherit;
                    values->push_back(v);
                } else if (property == "font-family") {
                    // Words separated by blanks only make one family name.
                    char const* last = token.text.end;
                    // Both tokens of the window are needed: a blank is joined only if another word
                    // follows. "Times New Roman, serif" gives two values, "Times New Roman" and
                    // "serif".
                    while (current_token.kind == css_whitespace && next_token.kind == css_identifier) {
                        advance();
                        last = current_token.text.end;
                        advance();
                    }
                    // Spans from the first word to the last in the source text, so the blanks
                    // between them are kept as written. This relies on token texts pointing into
                    // one buffer.
                    values->push_back(text_value(substring(token.text.begin, last)));
                } else {
                    values->push_back(text_value(token.text));
                }
                break;
            }
            case css_number: {
                css_value v;
                v.number = parse_css_number(token.text);
                // A bare line-height is a multiple of the font size, so 1.5 is stored as 1.5em; as
                // a plain number it would later be read as 1.5 pixels.
                if (property == "line-height") {
                    v.kind = css_value_dimension;
                    v.unit = css_em;
                } else {
                    v.kind = css_value_number;
                }
                values->push_back(v);
                advance();
                break;
            }
            case css_dimension:
                values->push_back(dimension_value(token));
                advance();
                break;
            case css_percentage:
                values->push_back(percentage_value(token));
                advance();
                break;
            case css_comma:
                // A comma before the first value ends the reading. Later commas are just skipped,
                // so "a, b" and "a b" give the same list.
                if (values->size() == first) return;
                advance();
                break;
            case css_semicolon:
                advance();
                return;
            default:
                return;
        }
    }
}

// Commas split arguments into groups, and blanks only separate values within one: "rgb(1, 2, 3)"
// gives three groups of one value, "color(red alpha(50%))" one group of two. "inherit" is plain
// text here. Empty parentheses still give one group, an empty one.
void css_parser::parse_function_arguments(css_value* function) {
    std::vector<css_value> group;
    for (;;) {
        css_token const token = current_token;
        switch (token.kind) {
            case css_whitespace:
                advance();
                break;
            case css_string:
            case css_star:
            case css_plus_space:
            case css_minus_space:
                group.push_back(text_value(token.text));
                advance();
                break;
            case css_hash_name:
            case css_hash:
                group.push_back(text_value(hash_text(token)));
                advance();
                break;
            case css_identifier:
                advance();
                if (current_token.kind == css_open_paren) {
                    group.push_back(read_function(token.text));
                } else {
                    group.push_back(text_value(token.text));
                }
                break;
            case css_number: {
                css_value v;
                v.kind = css_value_number;
                v.number = parse_css_number(token.text);
                group.push_back(v);
                advance();
                break;
            }
            case css_dimension:
                group.push_back(dimension_value(token));
                advance();
                break;
            case css_percentage:
                group.push_back(percentage_value(token));
                advance();
                break;
            case css_comma:
                advance();
                function->arguments.push_back(std::move(group));
                // A vector that has been moved from holds unspecified contents; clearing it makes
                // the next group start empty.
                group.clear();
                skip_whitespace();
                break;
            case css_close_paren:
                advance();
                function->arguments.push_back(std::move(group));
                return;
            default:
                // An unclosed function, for instance at the end of the text, keeps the arguments
                // read so far, and the token is left for the caller.
                function->arguments.push_back(std::move(group));
                return;
        }
    }
}

void css_parser::parse_declarations(std::vector<css_declaration>* declarations) {
    for (;;) {
        skip_whitespace();
        if (current_token.kind != css_identifier) return;
        css_declaration declaration;
        declaration.name = current_token.text;
        advance();
        skip_whitespace();
        // Without a colon the name is dropped and reading ends; declarations already stored stay.
        if (!accept(css_colon)) return;
        parse_component_values(declaration.name, &declaration.values);
        declarations->push_back(std::move(declaration));
    }
}

bool css_parser::parse_selector(std::vector<compound_selector>* compounds, string_table* names) {
    // A name a full table cannot hold would read as absent and match every
    // element; such a selector is read to its end and fails instead.
    bool held = true;
    auto intern = [&](substring name) {
        uint16_t const id = names->intern16(name);
        held = held && id != compound_selector::no_name;
        // The id is returned even when it is not usable, so that reading goes on and `held`
        // decides at the end.
        return id;
    };
    for (;;) {
        compound_selector compound;
        char const* const start = current_position;
        if (current_token.kind == css_star) {
            advance();
        } else if (current_token.kind == css_identifier) {
            compound.tag_name = intern(current_token.text);
            advance();
        }
        bool another = false;
        for (bool more = true; more;) {
            switch (current_token.kind) {
                case css_dot:
                    if (next_token.kind != css_identifier) {
                        more = false;
                        break;
                    }
                    advance();
                    compound.class_names.push_back(intern(current_token.text));
                    advance();
                    break;
                case css_hash_name:
                    compound.id_name = intern(current_token.text);
                    advance();
                    break;
                case css_whitespace:
                    more = false;
                    // A blank separates two compounds only if more of the selector follows. In "a
                    // b {" the first blank starts another compound, the second ends the selector.
                    if (next_token.kind != css_open_brace && next_token.kind != css_comma) {
                        advance();
                        another = true;
                    }
                    break;
                default:
                    more = false;
                    break;
            }
        }
        // No progress means there was no compound here, as when a blank is followed by ">". The
        // compounds stored before it remain in the vector, so the caller must discard it on false.
        if (current_position == start) return false;
        compounds->push_back(std::move(compound));
        if (!another) return held;
    }
}

void css_parser::parse_selector_list(std::vector<std::vector<compound_selector>>* selectors, string_table* names) {
    for (;;) {
        skip_whitespace();
        std::vector<compound_selector> selector;
        // A failed selector is dropped, yet the list goes on if a comma comes next: "a, , b"
        // yields a and b.
        if (parse_selector(&selector, names)) selectors->push_back(std::move(selector));
        skip_whitespace();
        if (!accept(css_comma)) return;
    }
}
