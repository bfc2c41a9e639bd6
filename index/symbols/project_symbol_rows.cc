/*
 * Turns the definitions found in open files into rows and folds them into the index's rows. A
 * repeat that follows directly on its like is merged at once; the rest wait for the sort and the
 * merge. The merge walks both lists side by side, so both must be in length_first_compare order of
 * name, which sort_open_file_rows gives the open files' rows.
 */
#include "index/symbols/project_symbol_rows.h"

#include <algorithm>
#include <tuple>

#include "ui/theme/symbol_kind.h"

namespace {

uint8_t default_letter(uint8_t kind) {
    return static_cast<uint8_t>(letter_from_kind(static_cast<symbol_kind>(kind)));
}

// Two rows of one name and kind become one: the kind's own letter when the
// letters differ, and every syntax name once.
void join_row(project_symbol_row* into, project_symbol_row const& other) {
    // Once two letters have differed the row keeps the kind's own letter, whatever letters join
    // later.
    if (into->letter != other.letter) into->letter = default_letter(into->kind);
    for (substring syntax : other.syntaxes)
        if (std::find(into->syntaxes.begin(), into->syntaxes.end(), syntax) == into->syntaxes.end())
            into->syntaxes.push_back(syntax);
}

bool same_symbol(project_symbol_row const& a, project_symbol_row const& b) {
    return a.kind == b.kind && a.name == b.name;
}

}  // namespace

void add_open_file_definition(std::vector<project_symbol_row>* rows, substring name, substring syntax,
                              uint8_t kind, uint8_t letter, memory_arena* arena) {
    project_symbol_row row{name, {}, kind, letter, symbol_definition};
    if (!syntax.empty()) row.syntaxes.push_back(dupstr(syntax, arena));
    // Only the last row is compared, so the same symbol met again after another one gets a second
    // row, which merge_symbol_rows joins later.
    if (!rows->empty() && same_symbol(rows->back(), row)) {
        join_row(&rows->back(), row);
        return;
    }
    // Until here the row views the caller's name; it is copied only for a row that stays, so a
    // repeat costs no arena space for its name.
    row.name = dupstr(name, arena);
    rows->push_back(std::move(row));
}

void sort_open_file_rows(std::vector<project_symbol_row>* rows) {
    std::sort(rows->begin(), rows->end(), [](project_symbol_row const& a, project_symbol_row const& b) {
        // Length decides before bytes, so "b" comes before "aa"; merge_symbol_rows compares names
        // the same way.
        if (int const c = a.name.length_first_compare(b.name)) return c < 0;
        auto const fields = [](project_symbol_row const& r) {
            return std::make_tuple(r.letter, r.kind, r.flag, r.syntaxes.size());
        };
        if (fields(a) != fields(b)) return fields(a) < fields(b);
        return std::lexicographical_compare(a.syntaxes.begin(), a.syntaxes.end(), b.syntaxes.begin(),
                                            b.syntaxes.end());
    });
}

std::vector<project_symbol_row> merge_symbol_rows(std::vector<project_symbol_row> index_rows,
                                                  std::vector<project_symbol_row> const& open_rows) {
    std::vector<project_symbol_row> merged;
    merged.reserve(index_rows.size() + open_rows.size());
    std::size_t i = 0, o = 0;
    while (i < index_rows.size() || o < open_rows.size()) {
        // The next name of either list, and every row of both that has it.
        int order = 0;
        if (i == index_rows.size()) {
            order = 1;
        } else if (o == open_rows.size()) {
            order = -1;
        } else {
            // Negative takes the name from the index, positive from the open files, zero from
            // both. With "ab" in the index and "b" open the result is positive, so "b" goes out
            // first and "ab" in the next round.
            order = index_rows[i].name.length_first_compare(open_rows[o].name);
        }
        substring const name = order <= 0 ? index_rows[i].name : open_rows[o].name;
        // Rows from here on have the current name, which keeps the search for a kind from reaching
        // rows of earlier names.
        std::size_t const first = merged.size();
        while (order <= 0 && i < index_rows.size() && index_rows[i].name == name)
            merged.push_back(std::move(index_rows[i++]));
        // Open files' rows join the first row of their kind, the index's
        // included, whatever order the kinds of one name come in.
        for (; o < open_rows.size() && open_rows[o].name == name; ++o) {
            uint8_t const kind = open_rows[o].kind;
            auto const same_kind = std::find_if(merged.begin() + static_cast<std::ptrdiff_t>(first), merged.end(),
                                                [&](project_symbol_row const& r) { return r.kind == kind; });
            if (same_kind == merged.end()) {
                // The pushed row can itself be joined by later open rows. If the index has "run"
                // with kinds 2 and 5 and the open files have 5 and 7, the 5 joins and the 7 is
                // added, giving 2, 5, 7.
                merged.push_back(open_rows[o]);
            } else {
                join_row(&*same_kind, open_rows[o]);
            }
        }
    }
    return merged;
}

std::string symbol_row_detail(project_symbol_row const& row) {
    // Sorts a copy, so the row keeps its own order.
    std::vector<substring> names = row.syntaxes;
    std::sort(names.begin(), names.end());
    std::string detail;
    for (substring name : names) {
        if (name.empty()) continue;
        if (!detail.empty()) detail += ", ";
        detail += name.str();
    }
    return detail;
}
