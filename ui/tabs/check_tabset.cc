/*
 * Walks the strip's rows in order and returns a text for the first broken rule; rows without a
 * control are passed over.
 */
#include "ui/tabs/check_tabset.h"

#include <unordered_set>

#include "ui/tabs/tab_control.h"
#include "ui/tabs/tabset_control.h"

std::string check_tabset(tabset_control const& strip) {
    std::unordered_set<control const*> seen;
    for (int row = 0; row < strip.tab_count(); ++row) {
        control* t = strip.tab(row);
        if (!t) continue;
        std::string const where = "the tab of row " + std::to_string(row);
        if (t->parent() != &strip) return where + " is not a child of the strip";
        // This comes before the row check, so a tab serving rows 2 and 5 that knows itself as row
        // 2 is reported at row 5.
        if (!seen.insert(t).second) return where + " serves another row too";
        auto const* tab = dynamic_cast<tab_control const*>(t);
        if (!tab) continue;
        if (tab->row() != row) return where + " thinks it is row " + std::to_string(tab->row());
        if (tab->owner() != &strip) return where + " has another owner";
    }
    return {};
}
