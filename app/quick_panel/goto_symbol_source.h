#pragma once
// The rows of goto symbol: each symbol's name with the typed text's matches
// marked, behind a badge with its kind's letter (the kind's name as its
// tooltip), the row styled by the kind's theme class.

#include <memory>
#include <vector>

#include "ui/filter/filter_source.h"
#include "ui/theme/symbol_kind.h"

class goto_symbol_source : public filter_source {
public:
    struct badge {
        symbol_kind kind = symbol_kind::ambiguous;
        uint8_t letter = 0;  // 0: an empty badge
    };

    // One badge per entry, in the entries' order.
    goto_symbol_source(std::vector<filter_entry> entries, std::unique_ptr<memory_arena> arena,
                       std::vector<badge> badges);

    SP<control> create_row_control(int row) override;

private:
    std::vector<badge> badges;
};
