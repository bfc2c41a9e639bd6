#pragma once
// How a text control runs a command: the plug-ins may first rewrite it into
// another name and arguments, any number of times, and the command that is
// finally named runs from the control's own table.

#include "core/substring.h"
#include "core/value.h"
#include "core/value_map.h"
#include "plugin/plugin_handler.h"

class message_handler;

// A plug-in answering ever-new arguments would otherwise never let the call
// end: the rewrite after this many counts as a loop.
constexpr int max_command_rewrites = 100;

// False when `commands` has no enabled command under the name (the first or
// a rewritten one): nothing ran and the caller routes the command on. True
// when one ran, and also when the rewrites looped, which is logged and runs
// nothing. `handler` may be null.
bool run_rewritten_command(message_handler& commands, plugin_handler* handler, substring name, value const& args,
                           value_map const* context);

// Whoever else rewrites commands before they run (an editor window's
// plug-in hooks) and hears that one ran.
class command_rewriter {
public:
    virtual ~command_rewriter() = default;
    virtual rewritten_command rewrite(substring name, value const& args) = 0;
    virtual void ran(substring name, value const& args) = 0;
};

// The same routing through that rewriter; `rewriter` may be null.
bool run_rewritten_command(message_handler& commands, command_rewriter* rewriter, substring name, value const& args,
                           value_map const* context);
