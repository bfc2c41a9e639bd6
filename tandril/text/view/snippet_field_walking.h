#pragma once
// Stepping through the fields of the snippet being filled in. Moving
// passes over fields whose regions equal the present selection; reaching
// the last field going forward ends the snippet.

class TextBufferView;

bool has_next_field(TextBufferView const& view);
bool has_prev_field(TextBufferView const& view);
// Selects the next field and shows it; without a next field, or on reaching
// the last one, the fields are cleared.
void next_field(TextBufferView& view);
// Selects the previous field; nothing on the first.
void prev_field(TextBufferView& view);
void clear_fields(TextBufferView& view);
