#pragma once
// The list of fonts in use, kept in the start-up cache so that the next
// start can make them early: the UI scale, then each entry in use (face,
// size, flags).

class binary_output_stream;
class binary_input_stream;

void save_font_list(binary_output_stream& out);
// Makes the saved fonts (cached, not in use). A damaged record or a count
// above 100 makes none.
void load_font_list(binary_input_stream& in);
