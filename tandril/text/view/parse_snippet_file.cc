/*
 * Turns the bytes of a snippet file into a snippet record, with the path's extension choosing
 * between a property list reader and an XML reader. Both work on a private, terminated copy of the
 * bytes that parse_snippet_xml keeps until they return. Each pulls out description, content,
 * trigger and scope and ends in make_snippet; failures go through report and give a null record.
 */
#include "tandril/text/view/parse_snippet_file.h"

#include <rapidxml/rapidxml.hpp>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/notification_manager.h"
#include "core/path_functions.h"
#include "core/utf_conversions.h"
#include "core/wildcard_match.h"
#include "tandril/text/lexer/parse_plist_xml.h"
#include "tandril/text/lexer/plist_getters.h"
#include "tandril/text/token/encoding/normalize_line_endings.h"

namespace {

using xml_node = rapidxml::xml_node<char>;

void report(std::string const& text) {
    // Without a notification manager the message goes to the log, so it is not lost.
    if (has_notification_manager()) {
        notification_manager()->show_error(text);
    } else {
        log_helper() << text;
    }
}

// The element's own text, or its first child's (a CDATA section) when that
// is empty; a missing element reads as empty.
substring element_text(xml_node const* parent, char const* name) {
    // Length 0 lets rapidxml measure the name itself, and true makes the match case-sensitive.
    xml_node const* element = parent->first_node(name, 0, true);
    if (!element) return substring();
    // rapidxml values point into the parsed text and need not be terminated, hence the explicit
    // size.
    substring own(element->value(), element->value() + element->value_size());
    if (!own.empty() || !element->first_node()) return own;
    xml_node const* child = element->first_node();
    return substring(child->value(), child->value() + child->value_size());
}

substring described(substring description, substring path) {
    return description.empty() ? base_name(path) : description;
}

snippet_ptr parse_xml_snippet(substring path, std::vector<char>* text) {
    rapidxml::xml_document<char> document;
    auto parsed = parse_plist_xml_document(text->data(), path, &document);
    if (!parsed.ok()) {
        // The reader puts the place into its message and leaves the error's
        // own file and position unknown, so they print as ":-1:-1".
        parse_error const& failure = parsed.error();
        report("Error parsing snippet xml: " + failure.message + " in file " + failure.file + ":" +
               std::to_string(failure.location.row) + ":" + std::to_string(failure.location.column));
        return nullptr;
    }
    xml_node const* root = document.first_node();
    if (!root) return nullptr;
    std::u32string content = convert_utf8_to_utf32(element_text(root, "content"));
    normalize_line_endings(&content);
    // One newline goes at each end, so "\nfoo\n" becomes "foo" while "\n\nfoo" keeps one. This
    // follows the normalizing because it looks for "\n" alone. Content of a single newline is
    // empty after the first test, which is why the second checks again.
    if (!content.empty() && content.front() == U'\n') content.erase(0, 1);
    if (!content.empty() && content.back() == U'\n') content.pop_back();
    if (content.empty()) {
        report("No content for snippet " + path.str());
        return nullptr;
    }
    std::string const body = convert_utf32_to_utf8(content);
    std::u32string const trigger = convert_utf8_to_utf32(element_text(root, "tabTrigger"));
    return make_snippet(described(element_text(root, "description"), path), substring(body), path, trigger,
                        element_text(root, "scope"));
}

snippet_ptr parse_plist_snippet(substring path, std::vector<char>* text) {
    plist_key_table table;
    init_plist_key_table(&table);
    // Reports and returns null, so that each step below can leave with one return statement.
    auto fail = [&](parse_error const& failure) {
        report("Error parsing snippet: " + failure.message + " in file " + path.str());
        return nullptr;
    };
    plist_result read = parse_plist_xml(path, text->data(), &table);
    if (!read.ok()) return fail(read.error());
    auto root = plist_expect_dict(read.value());
    if (!root.ok()) return fail(root.error());
    substring fields[4];
    // The order is tied to the indices used below: 0 is the description, 1 the content, 2 the
    // trigger and 3 the scope.
    plist_key const keys[4] = {plist_key_name, plist_key_content, plist_key_tab_trigger, plist_key_scope};
    for (int i = 0; i < 4; ++i) {
        auto field = plist_optional_string(*root.value(), keys[i], table);
        // One unusable field rejects the whole file.
        if (!field.ok()) return fail(field.error());
        fields[i] = field.value();
    }
    std::u32string const trigger = convert_utf8_to_utf32(fields[2]);
    // Unlike in the XML form, the content is passed on as read, without trimming its outer
    // newlines.
    return make_snippet(described(fields[0], path), fields[1], path, trigger, fields[3]);
}

}  // namespace

snippet_ptr parse_snippet_xml(substring path, substring text) {
    std::vector<char> terminated(text.begin, text.end);
    // The readers get a bare pointer and no length, so the zero is what tells them where the text
    // ends.
    terminated.push_back(0);
    if (wildcard_imatch("*.tmSnippet", path, false)) return parse_plist_snippet(path, &terminated);
    return parse_xml_snippet(path, &terminated);
}
