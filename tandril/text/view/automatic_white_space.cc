/*
 * Indentation put on a new line is tracked as a region in the view from the moment it is inserted
 * until a caret leaves its line. Inserting only fills the caller's list, adding moves that list
 * into the view's set, and the prune and reindent passes then work on the set. The size of a
 * region's xpos is the inserted length, and its sign says whether the length may still be
 * recomputed. Both passes clamp the selection first, leave a read-only or loading buffer alone,
 * and walk the set from last to first, so that an edit or a removal does not disturb the entries
 * still to come.
 */
#include "tandril/text/view/automatic_white_space.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_indent.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/selection_helpers.h"

namespace {

SelectionSet& automatic_regions(TextBufferView& view) { return view.regions()[region_key_autows].regions; }

// Looked up without adding an empty set: a new region key counts as a change
// of the view, which would keep an undo group that changed nothing.
bool has_automatic_regions(TextBufferView& view) { return view.regions().count(region_key_autows) != 0; }

bool refuses_edits(TextBufferView const& view) { return view.buffer->read_only || view.buffer->is_loading(); }

// The sign is dropped, so 4 and -4 both mean four characters inserted.
int64_t recorded_length(SelectionRegion const& region) { return static_cast<int64_t>(std::fabs(region.xpos)); }

int64_t leading_white_space_length(std::u32string const& line) {
    return leading_white_space(line.data(), line.data() + line.size()) - line.data();
}

bool starts_with_recorded(TextBufferView& view, int64_t line_start, int64_t length) {
    for (SelectionRegion const& region : automatic_regions(view))
        if (region.begin() == line_start && recorded_length(region) == length)
            return true;
    return false;
}

// Regions are ordered and apart, so only the first one ending at or after
// `first` can have an end in [first, last].
bool caret_on(SelectionSet const& selection, int64_t first, int64_t last) {
    // A region that reaches past both ends does not count: with 10 and 20 as the range, a
    // selection from 5 to 30 gives false.
    auto const region = selection.upper_bound(first - 1);
    if (region == selection.end()) return false;
    return region->end() <= last || (first <= region->begin() && region->begin() <= last);
}

}  // namespace

void indent_new_line(TextBufferView& view, int64_t a, std::vector<SelectionRegion>* out) {
    TextBuffer& buffer = *view.buffer;
    a = std::min(a, buffer.size());
    if (refuses_edits(view) || a <= 0)
        return;
    // The character before the caret is the newline just typed, so a - 1 lies on the line above.
    int64_t const above_start = line_begin(view, a - 1);
    std::u32string const prev = buffer.substr({above_start, line_end(view, a - 1)});
    std::u32string indentation(prev.data(), leading_white_space(prev.data(), prev.data() + prev.size()));
    int64_t const ws_length = static_cast<int64_t>(indentation.size());
    // The extra level is added only when nothing follows the caret on its line; splitting a line
    // in the middle copies the plain indentation.
    bool const at_line_end = a >= buffer.size() || buffer.char_at(a) == '\n';
    if (at_line_end && buffer.indentation_rules().increases_indent(prev, buffer.scope_name_at(a - 1), true))
        indentation += U'\t';
    int64_t const n = indentation.empty() ? 0 : buffer.insert(a, indentation, false, true);
    // The new indentation may be recomputed later if the line above holds text, or holds only
    // white space that was itself automatic. Copied from other white space, it gets a negative
    // xpos. The first case also records an empty region when n is 0, which lets the reindent pass
    // add indentation there later.
    bool const above_counts = ws_length < static_cast<int64_t>(prev.size());
    if (above_counts || starts_with_recorded(view, above_start, ws_length))
        out->emplace_back(a, a + n, static_cast<double>(n));
    else if (n >= 1)
        out->emplace_back(a, a + n, static_cast<double>(-n));
}

void add_automatic_regions(TextBufferView& view, std::vector<SelectionRegion> const& regions) {
    SelectionSet& automatic = automatic_regions(view);
    int64_t shift = 0;
    // Walking backwards visits the first caret first. Recorded regions 20-24 and 10-14 become
    // 10-14, then 24-28, because the four characters at 10 pushed the later one along.
    for (auto region = regions.rbegin(); region != regions.rend(); ++region) {
        automatic.add(SelectionRegion(region->a + shift, region->b + shift, region->xpos));
        shift += region->size();
    }
}

void prune_automatic_white_space(TextBufferView& view) {
    keep_selection_in_text(view);
    if (refuses_edits(view))
        return;
    if (!has_automatic_regions(view))
        return;
    TextBuffer& buffer = *view.buffer;
    for (size_t i = automatic_regions(view).size(); i-- > 0;) {
        SelectionSet& automatic = automatic_regions(view);
        // An erase made for a later region may have changed the set, so the index is checked
        // again.
        if (i >= automatic.size())
            continue;
        SelectionRegion region = automatic[i];
        int64_t const e = line_begin(view, region.begin());
        int64_t const f = line_end(view, region.begin());
        std::u32string const line = buffer.substr({e, f});
        int64_t const m = leading_white_space_length(line);
        int64_t const l = recorded_length(region);
        // The sign plays no part here. A recorded 4 on a line that now starts with five blanks
        // counts as changed and is stored as -4, which keeps the reindent pass off it.
        bool const changed = l != m || l != region.size();
        if (changed) {
            // With no leading white space left there is nothing to track, even if the caret is
            // still on the line.
            if (m == 0) {
                automatic.erase(automatic.begin() + static_cast<long>(i));
                continue;
            }
            region.xpos = static_cast<double>(-l);
            automatic.replace_at(static_cast<uint32_t>(i), region);
        }
        if (caret_on(view.selection(), e, f))
            continue;
        // The entry goes before the text does, while i still names it.
        automatic.erase(automatic.begin() + static_cast<long>(i));
        // White space the user changed is theirs: only what the automatic
        // pass inserted goes.
        if (!changed && buffer.trim_automatic_white_space() && !line.empty() &&
            m == static_cast<int64_t>(line.size())) {
            SelectionRegion white_space(e, e + m);
            buffer.erase(white_space);
        }
    }
}

void reindent_automatic_white_space(TextBufferView& view) {
    keep_selection_in_text(view);
    if (refuses_edits(view))
        return;
    if (!has_automatic_regions(view))
        return;
    TextBuffer& buffer = *view.buffer;
    for (size_t i = automatic_regions(view).size(); i-- > 0;) {
        if (i >= automatic_regions(view).size())
            continue;
        SelectionRegion const region = automatic_regions(view)[i];
        int64_t const c = region.begin();
        int64_t const d = line_begin(view, c);
        int64_t const e = line_end(view, c);
        std::u32string const line = buffer.substr({d, e});
        int64_t const h = leading_white_space_length(line);
        // Here the sign does count: a negative xpos cannot equal the length h. The region must
        // also start the line and cover exactly its white space.
        bool const untouched = region.xpos == static_cast<double>(h) && c == d && h == region.size();
        if (!untouched)
            continue;
        int64_t const w = indentation_width(line.data(), line.data() + line.size(), buffer.tab_size());
        std::u32string const wanted = auto_indent_for_line(view, d, e, line, true);
        // Widths are compared rather than characters, so a tab and the spaces that fill the same
        // columns cause no edit.
        if (indentation_width(wanted.data(), wanted.data() + wanted.size(), buffer.tab_size()) == w)
            continue;
        SelectionRegion old(c, c + h);
        buffer.erase(old);
        int64_t const n = wanted.empty() ? 0 : buffer.insert(c, wanted, false, true);
        SelectionSet& automatic = automatic_regions(view);
        if (i >= automatic.size())
            continue;
        // On a line that held only white space, an empty result leaves nothing to track. If text
        // follows, an empty region stays, so that later typing can still bring indentation back.
        if (n == 0 && h == static_cast<int64_t>(line.size()))
            automatic.erase(automatic.begin() + static_cast<long>(i));
        else
            automatic.replace_at(static_cast<uint32_t>(i), SelectionRegion(c, c + n, static_cast<double>(n)));
    }
}
