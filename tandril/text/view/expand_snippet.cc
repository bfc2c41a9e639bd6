#include "tandril/text/view/expand_snippet.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/selection/batched_edit_list.h"
#include "tandril/text/view/automatic_white_space.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/snippet_expansion.h"
#include "tandril/text/view/snippet_region_variables.h"

namespace {

// Puts `replacement` in place of every `c` of the text; a position moves by
// the growth of every such character in front of it, so a position just
// before one stays and one just behind moves along.
void widen_character(snippet_expansion& expansion, char32_t c, std::u32string const& replacement) {
    std::vector<int64_t> offsets;
    std::u32string widened;
    for (size_t i = 0; i < expansion.text.size(); ++i) {
        if (expansion.text[i] != c) {
            widened.push_back(expansion.text[i]);
            continue;
        }
        offsets.push_back(static_cast<int64_t>(i));
        widened += replacement;
    }
    if (offsets.empty()) return;
    expansion.text = std::move(widened);
    auto const growth = static_cast<int64_t>(replacement.size()) - 1;
    for (int64_t& p : expansion.positions) {
        auto const before = std::lower_bound(offsets.begin(), offsets.end(), p) - offsets.begin();
        p += growth * before;
    }
}

// Text a mirror produces later follows the same rules: "\t" in its format
// gives the spaces of a tab when tabs are translated and "\n" a line feed
// and the indentation. Other escapes are kept whole, so "\\t" stays a
// backslash and a letter.
std::u32string adapted_format(std::u32string const& format, std::u32string const* tab_spaces,
                              std::u32string const& indentation) {
    std::u32string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != U'\\' || i + 1 == format.size()) {
            out.push_back(format[i]);
            continue;
        }
        char32_t const next = format[++i];
        if (next == U't' && tab_spaces) {
            out += *tab_spaces;
        } else if (next == U'n') {
            out += U'\n';
            out += indentation;
        } else {
            out.push_back(U'\\');
            out.push_back(next);
        }
    }
    return out;
}

std::u32string line_indentation(TextBuffer const& buffer, int64_t point) {
    std::u32string indentation;
    for (int64_t p = buffer.line_start(point); p < buffer.size(); ++p) {
        char32_t const c = buffer.char_at(p);
        if (c != U' ' && c != U'\t') break;
        indentation.push_back(c);
    }
    return indentation;
}

// Where a region's text went, in the text as it was before the first
// region, and how much was erased and inserted there.
struct replaced_region {
    int64_t start = 0;
    int64_t erased = 0;
    int64_t inserted = 0;
};

// The edits as the buffer lists them in a batch made from the last region
// to the first: at each place the erasure, then the insertion, which takes
// a caret at the place along behind the new text.
batched_edit_list edit_list(std::vector<replaced_region> const& replaced) {
    batched_edit_list edits;
    for (size_t i = replaced.size(); i-- > 0;) {
        replaced_region const& r = replaced[i];
        if (r.erased > 0) edits.add(r.start, -r.erased, false);
        if (r.inserted > 0) edits.add(r.start, r.inserted, false);
    }
    return edits;
}

void expand_at_regions(TextBufferView& view, std::vector<int64_t> const& erase_counts, snippet_level const& body,
                       snippet_variables const& variables, MetaInfoStore const* meta) {
    TextBuffer& buffer = *view.buffer;
    std::vector<SelectionRegion> const regions = view.selection().regions();
    TextBufferSelection& state = *view.view_selection;
    edit_scope edit(view, "Insert Snippet");

    bool const translate = buffer.translate_tabs_to_spaces() && buffer.tab_size() >= 1;
    std::u32string const tab_spaces(static_cast<size_t>(std::max(buffer.tab_size(), 0)), U' ');
    SelectionSet area;
    SnippetFields fresh;
    // The view's selection is set aside while the regions are filled and
    // shifted once at the end by the whole list of edits: shifting every
    // region on every insertion is quadratic in the number of carets.
    SelectionSet held;
    std::swap(held, state.selection);
    std::vector<replaced_region> replaced;
    // What the regions so far added to the text, and where the last
    // inserted text ends: a later region erases nothing in front of it.
    int64_t offset = 0;
    int64_t inserted_end = 0;
    std::set<std::u32string> const names = snippet_variable_names(body);
    for (size_t i = 0; i < regions.size(); ++i) {
        SelectionRegion const region(regions[i].a + offset, regions[i].b + offset);
        snippet_expansion expansion;
        expand_snippet_level(body, snippet_region_variables(view, region, variables, meta, names), &expansion);

        int64_t const start = std::max({region.begin() - erase_counts[i], inserted_end, int64_t(0)});
        SelectionRegion erased(start, region.end());
        int64_t const size_before = buffer.size();
        buffer.erase(erased);
        int64_t const erased_count = size_before - buffer.size();

        if (translate) widen_character(expansion, U'\t', tab_spaces);
        std::u32string const indentation = line_indentation(buffer, start);
        if (!indentation.empty()) widen_character(expansion, U'\n', U'\n' + indentation);
        for (snippet_expansion_field& field : expansion.fields) {
            for (field_transform& transform : field.transforms)
                transform.format = adapted_format(transform.format, translate ? &tab_spaces : nullptr, indentation);
        }
        for (int64_t& p : expansion.positions) p += start;

        // Tabs are already translated above, and the indentation copies the
        // line as it stands: translating again here would move the text
        // away from the positions.
        int64_t const inserted = buffer.insert(start, expansion.text, true, true);
        for (size_t k = 0; k + 1 < expansion.fields.size(); ++k) {
            for (snippet_position_pair pair : expansion.fields[k].regions)
                area.add(SelectionRegion(expansion.positions[pair.start], expansion.positions[pair.end]));
        }
        show_point(view, start + inserted, show_animated);
        show_point(view, start, show_animated);

        uint32_t const first_id = state.edit_tracked_points().add(expansion.positions);
        auto id_pair = [first_id](snippet_position_pair pair) {
            return point_id_pair(first_id + pair.start, first_id + pair.end);
        };
        for (size_t k = 0; k < expansion.fields.size(); ++k) {
            auto const field = static_cast<uint32_t>(k);
            for (snippet_position_pair pair : expansion.fields[k].regions) fresh.set(field, id_pair(pair));
            for (field_transform& t : expansion.fields[k].transforms) {
                fresh.add_transform(field, snippet_transform{id_pair(t.source), id_pair(t.target), std::move(t.regex),
                                                             std::move(t.format), static_cast<int32_t>(t.flags)});
            }
        }

        replaced.push_back({start - offset, erased_count, inserted});
        offset += inserted - (region.end() - start);
        inserted_end = start + inserted;
    }

    std::swap(held, state.selection);
    state.selection.apply_changes(edit_list(replaced), std::nullopt, true);

    state.edit_snippet_fields().replace_current(fresh);
    state.snippet_fields.mark_current(state.tracked_points);
    state.select_current_field();
    state.add_field_regions(area);
    prune_automatic_white_space(view);
    reindent_automatic_white_space(view);
}

// The body's tree when the view takes text and the body tokenises.
std::optional<snippet_level> tokenized_for(TextBufferView const& view, std::u32string_view body) {
    snippet_level root;
    if (refuses_text_operations(*view.buffer) || tokenize_snippet(body, &root) != snippet_parsed) return std::nullopt;
    return root;
}

}  // namespace

void expand_snippet(TextBufferView& view, int64_t erase_count, std::u32string_view body,
                    snippet_variables const& variables, MetaInfoStore const* meta) {
    std::optional<snippet_level> const root = tokenized_for(view, body);
    if (!root) return;
    std::vector<int64_t> const erase_counts(view.selection().size(), std::max<int64_t>(erase_count, 0));
    expand_at_regions(view, erase_counts, *root, variables, meta);
}

void expand_snippet_after_trigger(TextBufferView& view, u32substring trigger, std::u32string_view body,
                                  snippet_variables const& variables, MetaInfoStore const* meta) {
    std::optional<snippet_level> const root = tokenized_for(view, body);
    if (!root) return;
    auto const length = static_cast<int64_t>(trigger.length());
    std::vector<int64_t> erase_counts;
    for (SelectionRegion const& region : view.selection()) {
        int64_t const start = region.begin() - length;
        bool const typed = start >= 0 && view.buffer->substr(SelectionRegion(start, region.begin())) ==
                                             std::u32string_view(trigger.begin, trigger.length());
        erase_counts.push_back(typed ? length : 0);
    }
    expand_at_regions(view, erase_counts, *root, variables, meta);
}
