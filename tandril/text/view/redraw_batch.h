#pragma once
// Redraws that wait for the end of one typed key. A key tells each painter
// of a view about the edit and then about the caret's move, and each answer
// compares the whole shown text with its last reading. While a batch is
// open a painter's requests are kept, one per painter, and run when the
// outermost batch closes. Main thread only.

#include "core/function.h"

class redraw_batch {
public:
    redraw_batch();
    ~redraw_batch();
    redraw_batch(redraw_batch const&) = delete;
    redraw_batch& operator=(redraw_batch const&) = delete;

    // Runs `redraw` now when no batch is open; else at the outermost batch's
    // end, in the order the painters first asked, in place of what `owner`
    // asked for before.
    static void request(void const* owner, function<void()> redraw);
    // Drops what `owner` asked for: it goes before the batch ends.
    static void forget(void const* owner);
};
