#pragma once
// The change tracker that measures a text against `reference`: the
// edits of a line diff refined character by character, applied to a
// tracker of the reference. It touches no buffer, so a worker can build it
// for a copy of a buffer's text and the main thread install it
// (TextBuffer::install_reference_tracker). The text comes as UTF-8, the
// buffer's cheapest copy.

#include "core/substring.h"
#include "tandril/text/token/changes/change_tracker.h"

ChangeTracker track_reference_changes(u32substring reference, substring current_utf8);
