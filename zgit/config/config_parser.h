#pragma once
// The git configuration syntax: section headers with optional quoted
// subsections, variables with values, quotes, escapes, comments and
// continuation lines. The parser hands each variable to a sink and stops at
// the first syntax error, which it reports to the error log.

#include <string>

#include "core/substring.h"
#include "zgit/config/error_log.h"

namespace zgit {

class config_sink {
public:
    virtual ~config_sink() = default;
    // The section and name lower-cased, the subsection as written (null when
    // the header has none; an empty section before any header). False stops
    // the parse as a failure.
    virtual bool variable(std::string const& section, std::string const* subsection, std::string const& name,
                          std::string const& value) = 0;
};

// False after a syntax error (logged when there is a log) or a sink refusal.
bool parse_config(substring text, config_sink* sink, error_log* log);

}  // namespace zgit
