/*
 * Builds the list of project symbols from the index's listing and the symbols of open documents,
 * and makes the control for each row. Stretches of the listing are shared as they stand; only
 * names that an open document defines are merged into entries made here. A row's kind, letter and
 * syntaxes therefore live in one of two places, and detail_of picks the place by the entry's
 * origin. The source keeps the listing and the arena because its entries point into them.
 */
#include "app/quick_panel/project_symbol_source.h"

#include <algorithm>

#include "app/quick_panel/symbol_kind_names.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "index/symbols/project_symbol_rows.h"
#include "ui/filter/filter_line_control.h"

project_symbol_source::project_symbol_source(filter_entry_list entries, std::unique_ptr<memory_arena> arena,
                                             SP<::symbol_index> from, SP<symbol_listing> listed,
                                             std::vector<substring> syntax_details, std::vector<detail> owned)
    : filter_source(std::move(entries), std::move(arena), "quick_panel", 0, global_task_pool()),
      index(std::move(from)),
      listing(std::move(listed)),
      list_details(std::move(syntax_details)),
      own_details(std::move(owned)) {
    set_single_label(true);
}

project_symbol_source::~project_symbol_source() = default;

project_symbol_source::detail project_symbol_source::detail_of(int entry) const {
    filter_entry_list::origin const at = entries().origin_of(entry);
    // An owned entry's index counts owned entries only, so own_details must have the same order
    // and length as the entries appended by panel_rows::add.
    if (!at.shared) return own_details[at.index];
    symbol_listing::row const& r = listing->rows[at.index];
    // Listing rows store the number of a syntax list, not its text, so rows with the same list
    // share one joined string.
    return {list_details[r.syntaxes], r.kind, r.letter};
}

SP<control> project_symbol_source::create_row_control(int row) {
    int const entry = entry_of_row(row);
    detail const d = entry >= 0 && entry < entry_count() ? detail_of(entry) : detail();
    auto const kind = static_cast<symbol_kind>(d.kind);

    std::string letter;
    if (d.letter != 0) {
        unsigned char bytes[4];
        bool invalid = false;
        // The encoder fills bytes and returns the length before assign reads them; a code point
        // takes one to four bytes, for example one for 0x66. A letter of 0 skips this and leaves
        // the label empty and without a tool tip.
        letter.assign(reinterpret_cast<char*>(bytes), size_t(utf8_encode_codepoint(d.letter, bytes, &invalid)));
    }
    SP<label_control> kind_label(new label_control(substring(letter)));
    if (!letter.empty()) kind_label->set_tool_tip(default_name_for_kind(kind).str());
    kind_label->set_theme_class(substring("kind_label"));

    SP<filter_label_control> label(new filter_label_control(false, false));
    label->set_theme_class(substring("quick_panel_label"));
    label->matched = highlight_positions(entry_at(entry), 0);
    label->set_text(entry_display_text(entry));

    SP<faux_filter_label_control> syntaxes;
    if (!d.syntaxes.empty()) {
        syntaxes = SP<faux_filter_label_control>(new faux_filter_label_control(d.syntaxes));
        syntaxes->set_theme_class(substring("quick_panel_label hint"));
        syntaxes->set_max_chars(40);
    }
    SP<filter_line_control> line(new filter_line_control(substring(theme_class_from_symbol_kind(kind)), kind_label,
                                                         substring("symbol_container"), label, syntaxes, nullptr,
                                                         {}));
    // The line is constructed from its labels, so they can learn of their line only now.
    label->set_row(line.get());
    if (syntaxes) syntaxes->set_row(line.get());
    return line;
}

namespace {

// The names of a list of syntax hashes as list_symbols gives them: each
// once, unknown hashes left out.
std::vector<substring> named_syntaxes(std::vector<uint32_t> const& hashes, syntax_name_table const& syntax_names) {
    std::vector<substring> names;
    for (uint32_t hash : hashes) {
        auto const found = syntax_names.find(hash);
        if (found == syntax_names.end() || found->second.empty()) continue;
        substring const name(found->second);
        // Compared by name, not by hash: two hashes that both map to "Python" give one name.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

// Collects what the finished source will own. The arena is held by pointer, so handing it to the
// source doesn't move the texts that point into it.
struct panel_rows {
    filter_entry_list entries;
    std::vector<project_symbol_source::detail> details;
    std::unique_ptr<memory_arena> arena = std::make_unique<memory_arena>(65536);

    void add(project_symbol_row const& row) {
        // Entry and detail are appended together, which keeps the two lists aligned for detail_of.
        entries.append_owned(make_filter_entry(row.name, arena.get(), true));
        // A detail holds only a substring, so the joined text is copied into the arena to outlast
        // this call.
        details.push_back({dupstr(substring(symbol_row_detail(row)), arena.get()), row.kind, row.letter});
    }
};

}  // namespace

SP<project_symbol_source> make_project_symbol_source(SP<symbol_listing> listing,
                                                     std::vector<project_symbol_row> const& open_rows,
                                                     syntax_name_table const& syntax_names,
                                                     SP<::symbol_index> index) {
    panel_rows made;
    // Each list of syntaxes, named and joined once.
    std::vector<std::vector<substring>> list_names;
    std::vector<substring> list_details;
    std::size_t const listed = listing ? listing->rows.size() : 0;
    if (listing) {
        made.entries = filter_entry_list(listing, listing->entries.data(), listing->entries.size());
        // list_details and list_names both follow the order of syntax_lists, since a row's
        // syntaxes number indexes either one.
        for (std::vector<uint32_t> const& hashes : listing->syntax_lists) {
            project_symbol_row named;
            named.syntaxes = named_syntaxes(hashes, syntax_names);
            list_details.push_back(dupstr(substring(symbol_row_detail(named)), made.arena.get()));
            list_names.push_back(std::move(named.syntaxes));
        }
    }
    auto const listed_row = [&](std::size_t i) {
        symbol_listing::row const& r = listing->rows[i];
        return project_symbol_row{listing->name(i), list_names[r.syntaxes], r.kind, r.letter, 1};
    };
    std::size_t next = 0;
    // Shares the rows from next up to, but not including, end. With ten listed rows and an open
    // name at rows 4 and 5, rows 0 to 3 are shared, 4 and 5 are merged, next becomes 6, and the
    // final call shares 6 to 9.
    auto const take_listed_until = [&](std::size_t end) {
        if (end <= next) return;
        made.entries.append_shared(next, end - next);
        next = end;
    };
    // Only the names the open documents define are merged row by row.
    for (std::size_t o = 0; o < open_rows.size();) {
        substring const name = open_rows[o].name;
        std::size_t named_end = o;
        while (named_end < open_rows.size() && open_rows[named_end].name == name) ++named_end;
        // The splice moves forward only, so open_rows must be sorted by name in the listing's
        // order, with equal names side by side. Without a listing the range is empty and every row
        // comes from the open documents.
        auto const [first, last] = listing ? listing->rows_named(name) : std::pair<std::size_t, std::size_t>(0, 0);
        take_listed_until(first);
        std::vector<project_symbol_row> index_rows;
        for (std::size_t i = first; i < last; ++i) index_rows.push_back(listed_row(i));
        std::vector<project_symbol_row> const opened(open_rows.begin() + std::ptrdiff_t(o),
                                                     open_rows.begin() + std::ptrdiff_t(named_end));
        for (project_symbol_row const& row : merge_symbol_rows(std::move(index_rows), opened)) made.add(row);
        // Steps over the listed rows just merged, which would otherwise appear a second time.
        next = last;
        o = named_end;
    }
    // Shares what follows the last open name, or the whole listing when no document has symbols.
    take_listed_until(listed);
    return SP<project_symbol_source>(new project_symbol_source(std::move(made.entries), std::move(made.arena),
                                                               std::move(index), std::move(listing),
                                                               std::move(list_details), std::move(made.details)));
}
