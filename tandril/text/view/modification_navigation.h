#pragma once
// Moving between the changes against the buffer's reference text, and
// putting the reference text back.

class SelectionSet;
class TextBuffer;
class TextBufferView;

// The text differs from the reference: more than one piece, one inserted
// piece, or a reference length other than the text's.
bool has_modifications(TextBufferView const& view);
void next_modification(TextBufferView& view);
void prev_modification(TextBufferView& view);
// Gives the modifications meeting the regions their reference text back,
// in one batched shift.
void revert_regions(TextBuffer& buffer, SelectionSet const& regions);
// The same for the whole changed-line hunk around each region.
void revert_hunks(TextBuffer& buffer, SelectionSet const& regions);
