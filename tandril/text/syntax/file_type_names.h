#pragma once
// Names that file-type assignment works with: the suffixes of a file name
// that are looked up in turn, a syntax's settings file, and the syntax
// paths that packages have moved.

#include <string>

#include "core/substring.h"

// The text after the first dot of the name, further dots right after it
// skipped; empty when there is no dot or nothing follows.
substring next_extension(substring name);

// "Packages/JSON/JSON.corvane-syntax" has the settings file
// "JSON.corvane-settings".
std::string syntax_settings_name(substring syntax_path);

// The new path of a syntax path packages used to have, or empty.
substring moved_syntax_path(substring old_path);
