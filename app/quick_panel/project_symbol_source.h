#pragma once
// The rows of "Symbols in project": each symbol's name with the typed
// text's matches marked, behind its kind's badge, and the syntaxes that
// define it on the right. The source keeps the symbol index its rows came
// from alive while the panel shows them, and shares the listing's
// prepared names and rows instead of copying them; only the names merged
// with the open documents' are its own, copied in its arena.

#include <memory>
#include <vector>

#include "index/symbols/symbol_index.h"
#include "index/symbols/symbol_listing.h"
#include "ui/filter/filter_source.h"

class project_symbol_source : public filter_source {
public:
    struct detail {
        substring syntaxes;  // in the arena; empty for none
        uint8_t kind = 0;
        uint8_t letter = 0;
    };

    // Entries shared from `listing` take their details from its rows,
    // with `list_details` naming each of its syntax lists; `own_details`
    // holds one detail per owned entry, in order. `index` and `listing`
    // may be null.
    project_symbol_source(filter_entry_list entries, std::unique_ptr<memory_arena> arena, SP<::symbol_index> index,
                          SP<symbol_listing> listing, std::vector<substring> list_details,
                          std::vector<detail> own_details);
    ~project_symbol_source() override;

    detail detail_of(int entry) const;
    SP<control> create_row_control(int row) override;

private:
    SP<::symbol_index> index;
    SP<symbol_listing> listing;
    std::vector<substring> list_details;
    std::vector<detail> own_details;
};

// The index's rows (the listing's; none without it) merged with the open
// documents' rows (sorted), the syntaxes named through `syntax_names`.
// Only the names the open documents share with the index are prepared
// again; the listing's rows are taken as they are.
SP<project_symbol_source> make_project_symbol_source(SP<symbol_listing> listing,
                                                     std::vector<project_symbol_row> const& open_rows,
                                                     syntax_name_table const& syntax_names,
                                                     SP<::symbol_index> index);
