/*
 * Adds up the weights of a selector's parts and writes a part back as text, reading -1 as a name
 * that is absent.
 */
#include "ui/selectors/style_selector.h"

#include "core/compound_specificity.h"
#include "core/string_table.h"

uint32_t selector_specificity(style_selector const& selector) {
    uint32_t sum = 0;
    for (selector_part const& part : selector) {
        sum += compound_specificity(part.id != -1, part.element != -1, part.classes.size());
    }
    return sum;
}

std::string selector_part_to_string(string_table const& names, selector_part const& part) {
    // Ids are held signed; the cast brings one above 32767 back from its negative form.
    auto text_of = [&](int16_t id) { return names.string16(static_cast<uint16_t>(id)).str(); };
    std::string text;
    if (part.element != -1) text += text_of(part.element);
    for (int16_t c : part.classes) text += "." + text_of(c);
    if (part.id != -1) text += "#" + text_of(part.id);
    return text.empty() ? "*" : text;
}
