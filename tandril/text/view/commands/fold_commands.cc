/*
 * Folds and unfolds text in the view through the fold operations, choosing which regions each
 * command passes to them. The commands that work on the selection replace it with the regions they
 * get back, while the others act on the whole text or on a nesting level.
 */
#include "tandril/text/view/commands/fold_commands.h"

#include <vector>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/fold_operations.h"
#include "tandril/text/view/view_folds.h"

namespace {

SelectionRegion whole_text(TextBufferView const& view) { return SelectionRegion(0, view.buffer->size()); }

bool has_folds(text_control_interface& control) {
    SP<TextBufferView> const& view = control.current_view();
    // Without a view there are no folds, so both unfold commands are disabled.
    return view && !folded_regions(*view).empty();
}

}  // namespace

void fold_command::run_text(SP<TextBufferView> const& view, value const&) {
    // The result is complete before the selection is opened for editing, since the current
    // selection is its input.
    SelectionSet folded = fold_regions(*view, view->selection());
    view->edit_selection() = std::move(folded);
}

void fold_all_command::run_text(SP<TextBufferView> const& view, value const&) {
    SelectionSet blocks;
    for (SelectionRegion const& block : foldable_regions(*view, whole_text(*view)))
        // An end of -1 is a block whose end the scan did not reach.
        if (block.b >= 0) blocks.add(block);
    fold(*view, blocks.regions());
}

void fold_by_level_command::run_text(SP<TextBufferView> const& view, value const& args) {
    int64_t level;
    // `level` is unset unless this succeeds, so a missing or non-numeric level ends the command.
    if (!given_int_argument(args, "level", &level)) return;
    // A copy, so the regions stay fixed even if folding changes the view's own selection.
    SelectionSet const regions = view->selection();
    fold_by_level(*view, regions, level);
}

bool unfold_command::is_enabled(value const&) { return has_folds(control); }

void unfold_command::run_text(SP<TextBufferView> const& view, value const&) {
    SelectionSet opened = unfold_regions(*view, view->selection());
    view->edit_selection() = std::move(opened);
}

bool unfold_all_command::is_enabled(value const&) { return has_folds(control); }

void unfold_all_command::run_text(SP<TextBufferView> const& view, value const&) { unfold(*view, whole_text(*view)); }
