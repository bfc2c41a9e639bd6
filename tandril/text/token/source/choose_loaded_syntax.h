#pragma once
// The syntax a file being read ends up with, decided on the main thread once
// the reader has seen the file's first piece (see syntax_chooser.h for the
// modes). A syntax chosen by the file's name is never overridden by its
// first line.

#include <string>

#include "core/substring.h"
#include "core/u32substring.h"
#include "tandril/text/syntax/syntax_catalogue.h"

// `current` is the buffer's "syntax" setting, which opening the file set to
// syntax_for_file of its path.
std::string choose_loaded_syntax(SyntaxCatalogue& catalogue, substring current, int mode, u32substring first_line);
