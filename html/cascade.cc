/*
 * Computes the style of each element by applying sheet rules and inline declarations on the way
 * down the tree. Sheets are parsed into rules, then build_index sorts and indexes them, and only
 * then can apply look up an element's candidate rules and test their full selectors.
 * cascade_element runs the sheets in order of precedence, stores the result and recurses, passing
 * its own style on as the parent's. One set of custom properties is shared by the whole walk, each
 * element undoing its changes once its subtree is done.
 */
#include "html/cascade.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/compound_specificity.h"
#include "html/document.h"
#include "html/html_names.h"
#include "html/shared_style_sheets.h"
#include "html/specified_style.h"

namespace minihtml {

char const user_agent_style_sheet[] =
    "* {display:inline}html {display:block;background-color: #fff; font-size: 16px; line-height: 1.2}style, head "
    "{display:none}body { display: block; margin: 8px }b, strong {font-weight:bold}i, em, var "
    "{font-style:italic}a {text-decoration: underline; color: blue}big {font-size: 1.2em}small {font-size: "
    "0.86em}ul, ol { display: block; margin: 1.12em 0; padding-left: 40px; }li {display: list-item;}code, tt "
    "{font-family: monospace}u {text-decoration: underline}p {display: block; margin: 1em 0}div "
    "{display:block}h1 {display: block; font-size: 2em; font-weight: bold; margin: 0.67em 0;}h2 {display: block; "
    "font-size: 1.5em; font-weight: bold; margin: 0.83em 0;}h3 {display: block; font-size: 1.17em; font-weight: "
    "bold; margin: 1em 0;}h4 {display: block; font-size: 1em; font-weight: bold; margin: 1.33em 0;}h5 {display: "
    "block; font-size: 0.83em; font-weight: bold; margin: 1.67em 0;}h6 {display: block; font-size: 0.67em; "
    "font-weight: bold; margin: 2.33em 0;}";

// Adds up the compounds, so "ul li.note" gives 1 + (1 + 256) = 258.
uint32_t selector_specificity(std::vector<compound_selector> const& selector) {
    uint32_t sum = 0;
    for (compound_selector const& c : selector) {
        sum += compound_specificity(c.id_name != compound_selector::no_name,
                                    c.tag_name != compound_selector::no_name, c.class_names.size());
    }
    return sum;
}

}  // namespace minihtml

// An unset id or tag constrains nothing, so a compound without any names matches every element.
// Each listed class must be present; the element may have others.
bool compound_selector::matches(minihtml::element_node const& element) const {
    if (id_name != no_name && (!element.has_id || element.id_value != id_name)) return false;
    if (tag_name != no_name && element.tag != tag_name) return false;
    for (uint16_t name : class_names) {
        if (std::find(element.classes.begin(), element.classes.end(), name) == element.classes.end()) return false;
    }
    return true;
}

namespace minihtml {

// Matches from right to left: the last compound must fit the element itself, the others are then
// sought among its ancestors. An empty selector matches nothing.
bool selector_matches(std::vector<compound_selector> const& selector, element_node const& element) {
    if (selector.empty() || !selector.back().matches(element)) return false;
    element_node const* current = &element;
    // Runs from size - 2 down to 0 and is skipped for a single compound. Taking the nearest match
    // leaves the most ancestors for the compounds still to be placed, so no backtracking is
    // needed.
    for (size_t i = selector.size() - 1; i-- > 0;) {
        // The nearest matching ancestor is enough for descendant-only selectors.
        element_node const* ancestor = current->parent;
        while (ancestor && !selector[i].matches(*ancestor)) ancestor = ancestor->parent;
        if (!ancestor) return false;
        current = ancestor;
    }
    return true;
}

// Must run after the last rule is added and before apply, because the index holds positions in the
// sorted vector. Sorting first makes a higher rule number mean higher precedence; the stable sort
// keeps source order among equal specificities.
void style_sheet::build_index() {
    std::stable_sort(rules.begin(), rules.end(), [](style_rule const& a, style_rule const& b) {
        return selector_specificity(a.selector) < selector_specificity(b.selector);
    });
    index.clear();
    universal.clear();
    for (uint32_t n = 0; n < rules.size(); ++n) {
        // Only the last compound is indexed, as it alone describes the element being styled. A
        // rule must therefore have at least one compound.
        compound_selector const& subject = rules[n].selector.back();
        bool named = false;
        // A name written twice (p.p, .a.a) lists the rule once.
        auto list_under = [&](uint16_t name) {
            // Looking at the last entry is enough to find a duplicate, since n only grows. That
            // also leaves each list ascending, as set_union requires.
            rule_numbers& list = index[name];
            if (list.empty() || list.back() != n) list.push_back(n);
            named = true;
        };
        if (subject.id_name != compound_selector::no_name) list_under(subject.id_name);
        if (subject.tag_name != compound_selector::no_name) list_under(subject.tag_name);
        for (uint16_t name : subject.class_names) list_under(name);
        if (!named) universal.push_back(n);
    }
}

// Both inputs must be ascending. The union goes to scratch because the output may not overlap the
// inputs, and the swap lets both buffers be reused. A rule found under two names stays single: [0,
// 3] with [3, 4] gives [0, 3, 4].
void style_sheet::merge_candidates(uint16_t name, rule_numbers* candidates, rule_numbers* scratch) const {
    auto found = index.find(name);
    if (found == index.end()) return;
    scratch->clear();
    std::set_union(candidates->begin(), candidates->end(), found->second.begin(), found->second.end(),
                   std::back_inserter(*scratch));
    candidates->swap(*scratch);
}

// Gathers rule numbers under the element's id, tag and classes, then applies the matching rules in
// ascending order, so that the more specific come later.
void style_sheet::apply(element_node const& element, specified_style const& parent,
                        computed_style const& parent_computed, specified_style* style, css_variables* variables,
                        css_variable_undo* undo, rule_numbers* candidates, rule_numbers* scratch) const {
    if (rules.empty()) return;
    candidates->assign(universal.begin(), universal.end());
    if (element.has_id) merge_candidates(element.id_value, candidates, scratch);
    merge_candidates(element.tag, candidates, scratch);
    for (uint16_t name : element.classes) merge_candidates(name, candidates, scratch);
    for (uint32_t n : *candidates) {
        style_rule const& rule = rules[n];
        // Candidates are only a superset: "p.note" is listed under p too, ids, tags and classes
        // share one index, and ancestors have not been checked yet.
        if (!selector_matches(rule.selector, element)) continue;
        for (css_declaration const& d : rule.declarations) d.apply(parent, parent_computed, style, variables, undo);
    }
}

namespace {

bool same_families(std::vector<substring> const& a, std::vector<substring> const& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace

// The candidates and scratch buffers can serve the whole recursion because their contents are no
// longer needed once the children are visited.
void cascade_element(document* doc, element_node* element, cascade_sheets const& sheets,
                     specified_style const& parent, computed_style const& parent_computed, css_variables* variables,
                     rule_numbers* candidates, rule_numbers* scratch) {
    specified_style s = parent;
    s.reset();
    css_variable_undo undo;
    // The sheets run one after another instead of being merged, so specificity decides only within
    // a sheet: a plain tag rule of the document comes after an id rule of the user agent.
    for (style_sheet const* sheet : {sheets.user_agent, sheets.extra, sheets.document}) {
        sheet->apply(*element, parent, parent_computed, &s, variables, &undo, candidates, scratch);
    }
    // Kept until the subtree is styled: a custom property declared here
    // stays reachable from the variables meanwhile.
    std::vector<css_declaration> inline_declarations;
    // The style attribute is applied after the three sheets, which gives it the last word.
    if (substring const* attribute = element->attribute(name_style)) {
        css_parser parser;
        parser.begin(attribute->begin, attribute->end);
        parser.parse_declarations(&inline_declarations);
        for (css_declaration const& d : inline_declarations) d.apply(parent, parent_computed, &s, variables, &undo);
    }
    // Set only now, because the declarations just applied can change the root's font size.
    if (element == doc->root.get()) s.root_font_size = s.font_size;
    // These four values are what create_face is given, so a face already set is kept when none of
    // them differs from the parent's.
    bool const same_font = same_families(s.font_family, parent.font_family) && s.font_size == parent.font_size &&
                           s.font_weight == parent.font_weight && s.font_style == parent.font_style;
    if (!same_font || !s.face) s.face = doc->create_face(s.font_family, s.font_weight, s.font_style, s.font_size);

    computed_style c;
    if (element->tag == name_img) {
        if (substring const* width = element->attribute(name_width)) c.width = parse_css_number(*width);
        if (substring const* height = element->attribute(name_height)) c.height = parse_css_number(*height);
    }
    s.compute(&c);
    // Stored before the loop, since the children receive it as their parent's computed style.
    element->style = c;
    for (auto const& child : element->children) {
        if (auto* e = dynamic_cast<element_node*>(child.get())) {
            cascade_element(doc, e, sheets, s, element->style, variables, candidates, scratch);
        }
    }
    // Has to follow the children: they see the custom properties declared here, the element's
    // siblings must not.
    undo.play_back(variables);
}

namespace {

// The cascade over the document with two sheets parsed already, and its
// own style elements.
void cascade_document(document* doc, style_sheet const& user_agent, style_sheet const& extra,
                      specified_style const& base) {
    style_sheet own;
    // The rules view the gathered texts, which live until the cascade ends.
    std::vector<element_node*> const style_elements = find_elements_with_tag(doc->root.get(), name_style);
    // Sized once and never grown: reallocation could move the characters of short strings, which
    // the rules point into. Each text is also complete before it is parsed.
    std::vector<std::string> texts(style_elements.size());
    for (size_t i = 0; i < style_elements.size(); ++i) {
        append_text_content(*style_elements[i], &texts[i]);
        parse_style_sheet(texts[i].data(), texts[i].data() + texts[i].size(), &own.rules, &doc->names);
    }
    // Indexed once, after the last style element, so that rules from different elements are sorted
    // together.
    own.build_index();

    // The root element has no parent, so base stands in for one, in both specified and computed
    // form.
    computed_style root_parent;
    base.compute(&root_parent);
    css_variables variables;
    rule_numbers candidates, scratch;
    cascade_element(doc, doc->root.get(), cascade_sheets{&user_agent, &extra, &own}, base, root_parent, &variables,
                    &candidates, &scratch);
}

}  // namespace

void document::apply_styles(substring user_agent_sheet, substring extra_sheet, specified_style const& base) {
    if (!root) return;
    style_sheet user_agent, extra;
    // Parsed with this document's name table, as are its own style elements, because selectors are
    // matched by comparing name numbers.
    parse_style_sheet(user_agent_sheet.begin, user_agent_sheet.end, &user_agent.rules, &names);
    user_agent.build_index();
    parse_style_sheet(extra_sheet.begin, extra_sheet.end, &extra.rules, &names);
    extra.build_index();
    cascade_document(this, user_agent, extra, base);
}

// Takes both sheets ready-made instead of parsing them. They must be indexed already, as only the
// document's own sheet is indexed during the cascade.
void document::apply_styles(specified_style const& base) {
    if (!root || !sheets) return;
    cascade_document(this, sheets->user_agent, sheets->extra, base);
}

}  // namespace minihtml
