/*
 * Turns the tokeniser's calls into nodes appended under `current`, the innermost open element, and
 * makes the html and body elements where the text leaves them out. A start tag arrives as
 * open_element, then new_attribute and add_value calls, then commit; `target` and `pending` carry
 * its state from one call to the next. Once `stopped` is set nothing more is appended, yet finish
 * still supplies a missing root.
 */
#include "html/html_tree_builder.h"

#include <memory>
#include <string_view>

#include "html/document.h"
#include "html/html_names.h"

namespace minihtml {

namespace {

constexpr int max_depth = 511;

bool only_whitespace(substring text) {
    for (char c : std::string_view(text.begin, text.length())) {
        if (!is_html_whitespace(c)) return false;
    }
    return true;
}

}  // namespace

void html_tree_builder::error(char const* at, parse_error_kind kind) {
    log_parse_error(source, at, kind);
    stopped = true;
}

void html_tree_builder::open_element(substring name) {
    // Reset before the early returns, so that attributes of a tag without an element, such as a
    // doctype, find no target and are dropped by commit.
    target = nullptr;
    pending.clear();
    if (stopped) return;
    uint16_t const tag = intern_lower(name);
    if (mode == before_html) {
        if (tag == name_doctype) return;
        make_root();
        if (tag == name_html) {
            target = doc->root.get();
            return;
        }
    }
    if (mode == before_body) {
        if (tag == name_body) {
            mode = in_body;
        } else if (tag != name_head && tag != name_style) {
            make_implicit_body();
        }
    }
    make_element(tag);
}

void html_tree_builder::text(substring piece) {
    if (stopped || piece.empty()) return;
    // Blank text between the tags ahead of the body must not open an implied one.
    if (mode != in_body && only_whitespace(piece)) return;
    if (mode == before_html) make_root();
    if (mode == before_body && current->tag != name_style) make_implicit_body();
    if (depth > max_depth) return;
    current->append(std::make_unique<text_node>(piece));
}

void html_tree_builder::close_element(substring name) {
    if (stopped) return;
    // Past the limit only the count is kept: the 512th nested start tag raised depth to 512
    // without a node, so its end tag brings it back to 511 with no name to compare.
    if (depth > max_depth) {
        --depth;
        return;
    }
    substring const open = current ? doc->names.string16(current->tag) : substring();
    if (!current || open.icompare(name) != 0) {
        log_mismatched_close(source, name, open);
        stopped = true;
        return;
    }
    current = current->parent;
    --depth;
    if (!current) stopped = true;
}

void html_tree_builder::new_attribute(substring name) {
    if (stopped) return;
    pending.push_back({doc->names.intern16(name), substring(), {}, false});
}

void html_tree_builder::add_value(substring piece) {
    if (stopped || pending.empty() || piece.empty()) return;
    pending_attribute& a = pending.back();
    // The first piece stays a view. Pieces `a`, `&` and `b` turn into the string `a&b` from the
    // second one on.
    if (a.value.empty() && !a.joined) {
        a.value = piece;
        return;
    }
    if (!a.joined) a.text.assign(a.value.begin, a.value.length());
    a.joined = true;
    a.text.append(piece.begin, piece.length());
}

void html_tree_builder::commit() {
    if (!stopped && depth <= max_depth && target) {
        for (pending_attribute const& a : pending) {
            // Clearing `pending` destroys the joined string, so the document's arena gets a copy.
            substring const value = a.joined ? dupstr(substring(a.text), &doc->arena) : a.value;
            target->set_attribute(a.name, value, &doc->names);
        }
    }
    pending.clear();
}

void html_tree_builder::drop_attributes() {
    target = nullptr;
    pending.clear();
}

void html_tree_builder::finish() {
    if (!doc->root) doc->root = std::make_unique<element_node>(name_html);
    pending.clear();
}

memory_arena* html_tree_builder::arena() { return &doc->arena; }

uint16_t html_tree_builder::intern_lower(substring name) {
    lower.assign(name.begin, name.length());
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return doc->names.intern16(substring(lower));
}

void html_tree_builder::make_root() {
    doc->root = std::make_unique<element_node>(name_html);
    current = doc->root.get();
    mode = before_body;
}

void html_tree_builder::make_implicit_body() {
    auto* body = static_cast<element_node*>(current->append(std::make_unique<element_node>(name_body)));
    ++depth;
    current = body;
    mode = in_body;
}

void html_tree_builder::make_element(uint16_t tag) {
    bool const is_void = is_void_tag(tag);
    if (depth + 1 > max_depth) {
        // A void element is not entered and has no end tag to undo the count, so it must leave
        // depth alone.
        if (!is_void) ++depth;
        return;
    }
    auto* element = static_cast<element_node*>(current->append(std::make_unique<element_node>(tag)));
    target = element;
    if (!is_void) {
        current = element;
        ++depth;
    }
}

}  // namespace minihtml
