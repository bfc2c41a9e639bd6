#pragma once
// What plug-ins are told when they ask which syntax a file would get: by
// its name, else by the first non-empty line of the text they pass, else
// plain text; answered with the catalogue's listing of that syntax, or
// nothing when it is not catalogued. Main thread.

#include <optional>

#include "core/substring.h"
#include "core/u32substring.h"
#include "tandril/text/syntax/syntax_catalogue.h"

// Only the first 1024 characters of the text are looked at; leading
// carriage returns and line feeds are skipped and the line ends at the next.
std::optional<SyntaxCatalogue::syntax_listing> syntax_for_plugin(SyntaxCatalogue& catalogue, substring path,
                                                                 u32substring text);
