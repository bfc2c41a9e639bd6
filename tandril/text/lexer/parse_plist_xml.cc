#include "tandril/text/lexer/parse_plist_xml.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

using xml_node = rapidxml::xml_node<char>;

parse_error plist_failure(std::string message) { return parse_error{source_location{}, std::string(), std::move(message)}; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

char const* skip_past(char const* p, char const* marker) {
    char const* found = std::strstr(p, marker);
    return found ? found + std::strlen(marker) : p + std::strlen(p);
}

// The deepest element nesting of the text, counted generously (a tag the
// parser would refuse still counts), so that the recursive parser never
// meets more than max_plist_depth levels. Stops counting once past it.
int element_depth(char const* p) {
    int depth = 0;
    int deepest = 0;
    while ((p = std::strchr(p, '<')) != nullptr && deepest <= max_plist_depth) {
        // Most tags are elements: the second byte tells them from the rest.
        if (p[1] == '!') {
            if (std::strncmp(p, "<!--", 4) == 0) p = skip_past(p + 4, "-->");
            else if (std::strncmp(p, "<![CDATA[", 9) == 0) p = skip_past(p + 9, "]]>");
            else p = skip_past(p + 2, ">");
        } else if (p[1] == '?') {
            p = skip_past(p + 2, "?>");
        } else if (p[1] == '/') {
            depth = std::max(0, depth - 1);
            p = skip_past(p + 2, ">");
        } else {
            deepest = std::max(deepest, ++depth);
            ++p;
            char quote = 0;
            while (*p && (quote || *p != '>')) {
                if (quote && *p == quote) quote = 0;
                else if (!quote && (*p == '"' || *p == '\'')) quote = *p;
                ++p;
            }
            if (*p == '>' && p[-1] == '/') --depth;
            if (*p) ++p;
        }
    }
    return deepest;
}

// The bytes up to the first NUL.
substring node_value(xml_node const* node) {
    char const* value = node->value();
    return substring(value, value + strnlen(value, node->value_size()));
}

// The parser drops a text made only of blanks when a tag follows it, so an
// element without children may still have had blanks between its tags.
// They are found again in the text, which the parser left as it was there.
bool blank_text_between_tags(xml_node const* element, substring* text) {
    char const* start = element->name() + element->name_size() + 1;
    char const* p = start;
    while (is_blank(*p)) ++p;
    if (p == start || p[0] != '<' || p[1] != '/') return false;
    *text = substring(start, p);
    return true;
}

bool is_text(xml_node const* node) {
    return node->type() == rapidxml::node_data || node->type() == rapidxml::node_cdata;
}

// The text of an element: its text runs and CDATA sections joined in order
// (a comment between them leaves no node), or, when its first child is an
// element, that child's text or its own first child's. Several pieces are
// joined in `joined`. False when the element has no child.
bool plist_element_text(xml_node const* element, std::string* joined, substring* text) {
    xml_node const* first = element->first_node();
    if (!first) {
        *text = substring();
        return false;
    }
    *text = node_value(first);
    if (!is_text(first)) {
        if (xml_node const* inner = first->first_node(); inner && text->empty()) *text = node_value(inner);
        return true;
    }
    xml_node const* next = first->next_sibling();
    if (!next) return true;
    joined->assign(text->begin, text->end);
    for (; next; next = next->next_sibling()) {
        if (is_text(next)) joined->append(node_value(next).begin, node_value(next).end);
    }
    *text = substring(*joined);
    return true;
}

// A character reference to NUL (&#0;) would end the text there, silently.
bool holds_nul(xml_node const* element) {
    for (xml_node const* child = element->first_node(); child; child = child->next_sibling()) {
        if (is_text(child) && std::memchr(child->value(), 0, child->value_size())) return true;
    }
    return false;
}

parse_error nul_failure(xml_node const* element) {
    return plist_failure("Character reference to NUL in " + std::string(element->name(), element->name_size()));
}

// As atoi reads it, saturated to the i32 range.
int32_t plist_integer(substring text) {
    std::string digits = text.str();
    long long number = std::strtoll(digits.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
}

bool named(xml_node const* node, char const* name) {
    return node->name_size() == std::strlen(name) && std::memcmp(node->name(), name, node->name_size()) == 0;
}

// The depth check before parsing bounds the recursion here too.
parse_result<bool> read_plist_element(xml_node const* element, plist_key_table* table, plist_value* out) {
    if (named(element, "dict")) {
        out->kind = plist_kind::dictionary;
        unsigned long children = 0;
        for (xml_node const* child = element->first_node(); child; child = child->next_sibling()) ++children;
        out->dictionary.reserve(children / 2);
        std::string joined;
        for (xml_node const* key = element->first_node(); key; ) {
            if (!named(key, "key")) return plist_failure("Expected element key");
            xml_node const* value_node = key->next_sibling();
            if (!value_node) return plist_failure("Expected value");
            substring key_text;
            if (!plist_element_text(key, &joined, &key_text) && !blank_text_between_tags(key, &key_text)) {
                return plist_failure("Empty key");
            }
            if (holds_nul(key)) return nul_failure(key);
            uint32_t id = table->keys.intern32(key_text);
            if (out->dictionary.find(id)) return plist_failure("Duplicate key: [" + key_text.str() + "]");
            plist_value item;
            if (auto read = read_plist_element(value_node, table, &item); !read.ok()) return read;
            out->dictionary.insert(id, std::move(item));
            key = value_node->next_sibling();
        }
    } else if (named(element, "array")) {
        out->kind = plist_kind::array;
        unsigned long count = 0;
        for (xml_node const* child = element->first_node(); child; child = child->next_sibling()) ++count;
        out->array.reserve(count);
        for (xml_node const* child = element->first_node(); child; child = child->next_sibling()) {
            out->array.emplace_back();
            if (auto read = read_plist_element(child, table, &out->array.back()); !read.ok()) return read;
        }
    } else if (named(element, "string")) {
        out->kind = plist_kind::string;
        std::string joined;
        substring text;
        if (!plist_element_text(element, &joined, &text)) blank_text_between_tags(element, &text);
        if (holds_nul(element)) return nul_failure(element);
        out->string = dupstr(text, &table->strings);
    } else if (named(element, "integer")) {
        out->kind = plist_kind::integer;
        std::string joined;
        substring text;
        plist_element_text(element, &joined, &text);
        out->integer = plist_integer(text);
    } else if (named(element, "true") || named(element, "false")) {
        out->kind = plist_kind::boolean;
        out->boolean = named(element, "true");
    } else {
        return plist_failure("Unrecognised plist element " + std::string(element->name(), element->name_size()));
    }
    return true;
}

}  // namespace

result<bool, parse_error> parse_plist_xml_document(char* text, substring path,
                                                    rapidxml::xml_document<char>* document) {
    if (element_depth(text) > max_plist_depth) {
        return plist_failure("Error parsing plist xml: elements nested deeper than 512 levels in file " + path.str());
    }
    try {
        document->parse<rapidxml::parse_default>(text);
    } catch (rapidxml::parse_error const& e) {
        std::string message = "Error parsing plist xml: " + std::string(e.what()) + " in file " + path.str();
        if (char const* where = e.where<char>()) {
            message += " on line: " + std::to_string(1 + std::count(static_cast<char const*>(text), where, '\n'));
        }
        return plist_failure(std::move(message));
    }
    return true;
}

plist_result parse_plist_xml(substring path, char* text, plist_key_table* table) {
    rapidxml::xml_document<char> document;
    if (auto parsed = parse_plist_xml_document(text, path, &document); !parsed.ok()) return parsed.error();
    xml_node const* root = document.first_node();
    if (!root || !root->first_node()) return plist_failure("Bad XML");
    plist_value value;
    if (auto read = read_plist_element(root->first_node(), table, &value); !read.ok()) return read.error();
    return value;
}
