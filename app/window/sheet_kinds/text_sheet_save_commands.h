#pragma once
// The two commands a text sheet's control offers: "save" (arguments
// "encoding", "quiet" and "async") and "prompt_save_as" ("encoding"). Both
// wait for the write unless told otherwise.

#include <vector>

class command;
class text_sheet;

// Commands for the sheet; it outlives them (its control holds them).
void add_save_commands(text_sheet* sheet, std::vector<command*>* out);
