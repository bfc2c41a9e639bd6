#pragma once
// The rows of "Symbols in project": each symbol's name with the typed
// text's matches marked, behind its kind's badge, and the syntaxes that
// define it on the right. The source keeps the symbol index its rows came
// from alive while the panel shows them; the names are copies in its arena.

#include <memory>
#include <vector>

#include "index/symbols/symbol_index.h"
#include "ui/filter/filter_source.h"

class project_symbol_source : public filter_source {
public:
    struct detail {
        substring syntaxes;  // in the arena; empty for none
        uint8_t kind = 0;
        uint8_t letter = 0;
    };

    // One detail per entry, in the entries' order; `index` may be null.
    project_symbol_source(std::vector<filter_entry> entries, std::unique_ptr<memory_arena> arena,
                          SP<::symbol_index> index, std::vector<detail> details);
    ~project_symbol_source() override;

    detail const& detail_of(int entry) const { return details[static_cast<size_t>(entry)]; }
    SP<control> create_row_control(int row) override;

private:
    SP<::symbol_index> index;
    std::vector<detail> details;
};

// The panel's entries and details of the merged rows, copied into `arena`.
SP<project_symbol_source> make_project_symbol_source(std::vector<project_symbol_row> const& rows,
                                                     SP<::symbol_index> index);
