#pragma once
// A named action that takes a value of arguments: text commands, window and
// application commands and plug-in wrappers all share this interface.
// Callers go through the forms that take a context (the command context map
// of the route that delivered the command, possibly null); those forward to
// the context-free forms, which most commands override.

#include <string>

#include "core/value.h"
#include "core/value_map.h"

class command {
public:
    virtual ~command() = default;

    // Lower snake case ASCII. Null or empty names are dropped when a
    // control builds its command table.
    virtual char const* name() const = 0;

    virtual std::string caption(value const& args, value_map const* context);
    virtual void run(value const& args, value_map const* context);
    virtual bool is_enabled(value const& args, value_map const* context);
    virtual bool is_visible(value const& args, value_map const* context);

    // The name with underscores as spaces and each word capitalised.
    virtual std::string caption(value const& args);
    virtual void run(value const& args);
    virtual bool is_enabled(value const& args);
    // False only when the arguments hold a string "platform" that is not
    // exactly "Linux".
    virtual bool is_visible(value const& args);
    virtual bool is_checked(value const& args);
};
