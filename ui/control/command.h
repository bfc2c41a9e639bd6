#pragma once
// A named command of a control's command table, and the simplest kind: a
// fixed name with a function to run. The context is the command context
// map of the route that delivered the command (may be null).

#include <string>

#include "core/function.h"
#include "core/value.h"
#include "core/value_map.h"

class command {
public:
    virtual ~command() = default;
    // Null or empty names are dropped when the table is built.
    virtual char const* name() const = 0;
    virtual void run(value const& args, value_map const* context) = 0;
    virtual bool is_enabled(value const& args, value_map const* context) = 0;
};

class bound_command : public command {
public:
    using action = function<void(value const&, value_map const*)>;

    bound_command(std::string name, action run) : command_name(std::move(name)), to_run(std::move(run)) {}

    char const* name() const override { return command_name.c_str(); }
    void run(value const& args, value_map const* context) override { to_run(args, context); }
    bool is_enabled(value const&, value_map const*) override { return true; }

private:
    std::string command_name;
    action to_run;
};
