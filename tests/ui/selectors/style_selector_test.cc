// Selector specificity and text forms, against an independent count of the
// same selectors written as text.

#include "ui/selectors/style_selector.h"

#include <gtest/gtest.h>

#include "core/string_table.h"
#include "tests/support/toolkit/core_ready.h"

namespace {

// Parses "div.a#x p" the simple way: parts split at spaces, names after
// "." are classes, after "#" the id, a leading name the element.
style_selector parse(string_table* names, std::string const& text) {
    // An empty text never enters the loop and gives a selector with no parts.
    style_selector selector;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string const part_text = text.substr(start, end - start);
        selector_part part;
        std::size_t i = 0;
        while (i < part_text.size()) {
            char const mark = part_text[i];
            std::size_t j = i + (mark == '.' || mark == '#' ? 1 : 0);
            // The search starts after the mark, so k always lies beyond i and the loop moves on.
            // "div.a#x" is cut at 0, 3 and 5 into "div", ".a" and "#x".
            std::size_t k = part_text.find_first_of(".#", j);
            if (k == std::string::npos) k = part_text.size();
            int16_t const id = static_cast<int16_t>(names->intern16(part_text.substr(j, k - j)));
            if (mark == '.') {
                part.classes.push_back(id);
            } else if (mark == '#') {
                part.id = id;
            } else if (part_text.substr(j, k - j) != "*") {
                part.element = id;
            }
            i = k;
        }
        selector.push_back(part);
        start = end + 1;
    }
    return selector;
}

TEST(StyleSelector, specificity_counts_ids_classes_and_elements_of_every_part) {
    struct specificity_case {
        std::string text;
        uint32_t expected;
    };
    // An id weighs 65536, a class 256 and an element 1, summed over all parts: "div.a#x" is 65536
    // + 256 + 1 = 65793, and "div .a" is 1 + 256 = 257.
    std::vector<specificity_case> const cases = {
        {"div p", 2}, {".a.b", 512}, {"#x", 65536}, {"div.a#x", 65793}, {"div .a", 257}, {"*", 0}, {"", 0},
    };
    string_table names;
    for (specificity_case const& k : cases) {
        EXPECT_EQ(selector_specificity(parse(&names, k.text)), k.expected) << k.text;
    }
}

TEST(StyleSelector, a_part_reads_element_classes_then_id) {
    string_table names;
    // Each text is a single part already in the order the output uses, so it must come back
    // unchanged. "*" returns because a part with nothing set is written that way.
    std::vector<std::string> const texts = {"div.a.b#x", "*", ".a.b", "#x", "p", "p#y"};
    for (std::string const& text : texts) {
        style_selector const selector = parse(&names, text);
        ASSERT_EQ(selector.size(), 1u);
        EXPECT_EQ(selector_part_to_string(names, selector[0]), text);
    }
    selector_part reordered;
    // The id is set before the classes, yet it is still written last.
    reordered.id = static_cast<int16_t>(names.intern16("x"));
    reordered.classes = {static_cast<int16_t>(names.intern16("b")), static_cast<int16_t>(names.intern16("a"))};
    EXPECT_EQ(selector_part_to_string(names, reordered), ".b.a#x") << "classes keep the order written";
}

TEST(StyleSelector, the_sum_wraps_as_an_unsigned_number) {
    selector_part with_id;
    // 0 is a valid id and must count as one; only an unset id adds nothing.
    with_id.id = 0;
    // 65537 × 65536 is 2 to the 32 plus 65536, so exactly 65536 remains after the wrap.
    style_selector many(65537, with_id);
    EXPECT_EQ(selector_specificity(many), 65536u) << "65537 ids of 65536 each, modulo 2 to the 32";
}

}  // namespace
