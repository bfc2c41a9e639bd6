#pragma once
// shared_style_sheets: the user-agent sheet and a control's sheet parsed
// once for the many documents that use them (every annotation, popup and
// phantom of a view shares one). Their selectors name names by the ids of
// `names`; a document made with them starts with these names, so that the
// ids agree.

#include <string>

#include "core/ref_counted.h"
#include "core/string_table.h"
#include "core/substring.h"
#include "html/cascade.h"

namespace minihtml {

class shared_style_sheets : public ref_counted {
public:
    shared_style_sheets(substring user_agent_sheet, substring extra_sheet);

    // The rules' declarations view these texts.
    std::string const user_agent_text;
    std::string const extra_text;
    // The built-in names, then those the sheets brought, in order.
    string_table names;
    style_sheet user_agent;
    style_sheet extra;
};

// The parsed sheets of the two texts; the last few pairs asked for on this
// thread are kept, so that a document of the same texts parses none.
SP<shared_style_sheets const> shared_style_sheets_for(substring user_agent_sheet, substring extra_sheet);

}  // namespace minihtml
