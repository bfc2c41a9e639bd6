/*
 * Resolves a command by asking a rewriter again and again until it answers with an empty name,
 * then runs what was last named. The plug-in handler overload only wraps the handler in an adapter
 * and joins the same loop.
 */
#include "tandril/text/control/commands/run_rewritten_command.h"

#include <set>
#include <string>
#include <utility>

#include "core/log.h"
#include "plugin/api_log.h"
#include "plugin/plugin_handler.h"
#include "ui/commands/command.h"
#include "ui/control/message_handler.h"

namespace {

bool runnable(command* found, value const& args, value_map const* context) {
    return found && found->is_enabled(args, context);
}

// The text control's plug-in handler as a rewriter.
class handler_rewriter final : public command_rewriter {
public:
    explicit handler_rewriter(plugin_handler& handler) : handler(handler) {}
    rewritten_command rewrite(substring name, value const& args) override {
        return handler.on_text_command(name, args);
    }
    void ran(substring name, value const& args) override { handler.on_post_text_command(name, args); }

private:
    plugin_handler& handler;
};

}  // namespace

bool run_rewritten_command(message_handler& commands, plugin_handler* handler, substring name, value const& args,
                           value_map const* context) {
    // The cast picks the rewriter overload; passing the null handler on would call this function
    // again.
    if (!handler) return run_rewritten_command(commands, static_cast<command_rewriter*>(nullptr), name, args, context);
    handler_rewriter rewriter(*handler);
    return run_rewritten_command(commands, &rewriter, name, args, context);
}

bool run_rewritten_command(message_handler& commands, command_rewriter* handler, substring name, value const& args,
                           value_map const* context) {
    std::set<std::pair<std::string, value>> seen;
    std::string current_name = name.str();
    value current_args = args;
    for (int rewrites = 0;; ++rewrites) {
        // The first command is recorded too, so a rewriter that answers with the same name and
        // arguments is stopped at once. Rewrites 1 to 100 pass and the 101st is refused.
        if (rewrites > max_command_rewrites || !seen.emplace(current_name, current_args).second) {
            CORVANE_LOG_HERE << "Error rewriting command " << current_name << ". Encountered infinite loop";
            return true;
        }
        // Checked before each question, so the rewriter is asked only about commands that could
        // run, and an unknown rewritten name ends the call too.
        if (!runnable(commands.find_command(current_name), current_args, context)) return false;
        if (!handler) break;
        rewritten_command answer = handler->rewrite(current_name, current_args);
        if (answer.name.empty()) break;
        current_name = std::move(answer.name);
        current_args = std::move(answer.args);
        if (api_get_log_commands()) CORVANE_LOG_HERE << "plugin rewritten command: " << current_name;
    }
    // The handler may have rebuilt the table while it was asked.
    command* const found = commands.find_command(current_name);
    if (!runnable(found, current_args, context)) return false;
    found->run(current_args, context);
    // Reports the final name and arguments, not the ones the caller passed.
    if (handler) handler->ran(current_name, current_args);
    return true;
}
