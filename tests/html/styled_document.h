#pragma once
// A parsed and styled document for tests, with its elements found by id.

#include <memory>
#include <string>

#include "core/init_core.h"
#include "html/cascade.h"
#include "html/document.h"
#include "html/html_parser.h"
#include "html/specified_style.h"
#include "tests/html/fixed_advance_font.h"

namespace test_support {

struct styled_document {
    bool core_started = (init_core(), true);  // the string table hashes
    fixed_advance_fonts fonts;
    counting_images images;
    std::string source;
    std::string extra;
    minihtml::document doc{&fonts, &images};

    // Parses the text, then cascades the user-agent sheet and the extra one.
    explicit styled_document(std::string html, std::string extra_sheet = {},
                             minihtml::specified_style const& base = minihtml::initial_root_style())
        : source(std::move(html)), extra(std::move(extra_sheet)) {
        minihtml::parse_html(substring(source), &doc);
        doc.apply_styles(minihtml::user_agent_style_sheet, substring(extra), base);
    }

    // The element whose id attribute is the name; null when none.
    minihtml::element_node const* find(std::string const& id) const { return find(*doc.root, id); }
    minihtml::computed_style const& style(std::string const& id) const {
        static minihtml::computed_style const none;
        auto const* e = find(id);
        EXPECT_NE(e, nullptr) << "no element with the id " << id;
        return e ? e->style : none;
    }

private:
    minihtml::element_node const* find(minihtml::element_node const& e, std::string const& id) const {
        if (e.has_id && doc.names.string16(e.id_value) == substring(id)) return &e;
        for (auto const& child : e.children) {
            if (auto const* c = dynamic_cast<minihtml::element_node const*>(child.get())) {
                if (auto const* found = find(*c, id)) return found;
            }
        }
        return nullptr;
    }
};

}  // namespace test_support
