#pragma once
// The view's side of the platform's primary selection: the selection last
// left non-empty, kept under the view's primary region key, its text for
// other programs, and what happens when another program takes it over.

#include <string>

class TextBufferView;

// After a selection change: copies a selection with any non-empty region
// into the primary record and answers true (the control then claims the
// primary selection); false leaves the record as it was.
bool remember_primary_selection(TextBufferView& view);

// The primary record's regions' text, joined by line feeds.
std::string primary_selection_text(TextBufferView& view);

// Another program took the primary selection: with the view setting
// "clear_selection" true, every region collapses to its caret in an edit of
// that name.
void primary_selection_cleared(TextBufferView& view);
