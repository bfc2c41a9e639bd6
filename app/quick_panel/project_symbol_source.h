#pragma once
// The rows of "Symbols in project": each symbol's name with the typed
// text's matches marked, behind its kind's badge, and the syntaxes that
// define it on the right. The source keeps the symbol index its rows came
// from, and the listing whose prepared names most rows point into, alive
// while the panel shows them; other names are copies in its arena.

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

    // One detail per entry, in the entries' order; `index` and `listing`
    // may be null.
    project_symbol_source(std::vector<filter_entry> entries, std::unique_ptr<memory_arena> arena,
                          SP<::symbol_index> index, SP<symbol_listing> listing, std::vector<detail> details);
    ~project_symbol_source() override;

    detail const& detail_of(int entry) const { return details[static_cast<size_t>(entry)]; }
    SP<control> create_row_control(int row) override;

private:
    SP<::symbol_index> index;
    SP<symbol_listing> listing;
    std::vector<detail> details;
};

// The index's rows (the listing's; none without it) merged with the open
// documents' rows (sorted), the syntaxes named through `syntax_names`.
// Only the names the open documents share with the index are prepared
// again; the listing's rows are taken as they are.
SP<project_symbol_source> make_project_symbol_source(SP<symbol_listing> listing,
                                                     std::vector<project_symbol_row> const& open_rows,
                                                     syntax_name_table const& syntax_names,
                                                     SP<::symbol_index> index);
