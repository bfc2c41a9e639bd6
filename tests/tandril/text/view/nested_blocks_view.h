#pragma once
// Nested brace blocks under the team-written demo syntax, whose braces fold
// by its meta information, and one view of them: where the folding tests
// start.

#include <string>
#include <vector>

#include "core/value.h"
#include "tandril/text/view/view_folds.h"
#include "tests/tandril/text/view/demo_syntax_view.h"

// Blocks fold from just after "{" to the end of their last inner line:
// top (5, 60) holding alpha (17, 27) and beta (44, 54), other (70, 76), and
// one that opens and closes on the last line.
inline std::u32string const nested_blocks =
    U"top {\n"
    U"    alpha {\n"
    U"        x\n"
    U"    }\n"
    U"    beta {\n"
    U"        y\n"
    U"    }\n"
    U"}\n"
    U"other {\n"
    U"    z\n"
    U"}\n"
    U"inline { q }\n";

struct nested_blocks_view : demo_syntax_view {
    nested_blocks_view() : demo_syntax_view(nested_blocks) { set("fold_style", value("by_meta_info")); }

    std::vector<SelectionRegion> folds() const { return folded_regions(*view).regions(); }
};
