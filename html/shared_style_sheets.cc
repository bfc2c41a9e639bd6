/*
 * Parses a pair of sheet texts into indexed rules once, then hands the same counted object to
 * later callers on the thread that bring equal texts.
 */
#include "html/shared_style_sheets.h"

#include <array>

#include "html/html_names.h"

namespace minihtml {

shared_style_sheets::shared_style_sheets(substring user_agent_sheet, substring extra_sheet)
    : user_agent_text(user_agent_sheet.str()), extra_text(extra_sheet.str()) {
    // The built-in names go in first, so they take the lowest ids and the sheets' own names
    // follow.
    preload_html_names(&names);
    parse_style_sheet(user_agent_text.data(), user_agent_text.data() + user_agent_text.size(), &user_agent.rules,
                      &names);
    user_agent.build_index();
    parse_style_sheet(extra_text.data(), extra_text.data() + extra_text.size(), &extra.rules, &names);
    extra.build_index();
}

SP<shared_style_sheets const> shared_style_sheets_for(substring user_agent_sheet, substring extra_sheet) {
    // Per thread, so that no lock is taken; four entries replaced in turn
    // cover a view's annotations, popups and phantoms.
    thread_local std::array<SP<shared_style_sheets const>, 4> kept;
    thread_local size_t next = 0;
    for (SP<shared_style_sheets const> const& sheets : kept) {
        if (sheets && substring(sheets->extra_text) == extra_sheet && substring(sheets->user_agent_text) == user_agent_sheet)
            return sheets;
    }
    SP<shared_style_sheets const> made(new shared_style_sheets(user_agent_sheet, extra_sheet));
    // A hit leaves `next` alone, so the oldest entry goes first however often it is used: a fifth
    // distinct pair replaces slot 0.
    kept[next] = made;
    next = (next + 1) % kept.size();
    return made;
}

}  // namespace minihtml
