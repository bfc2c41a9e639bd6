/*
 * Runs a list of commands as one command. steps_of turns the arguments into pairs of name and
 * arguments, and found resolves a pair to a command that is enabled; running and the enabled and
 * visible tests rely on both. The two tests look at the whole list beforehand, while running
 * resolves each step only when its turn comes.
 */
#include "app/commands/chain_command.h"

#include <string>
#include <vector>

#include "app/windows/application_window_list.h"
#include "core/json_writer.h"
#include "core/log.h"
#include "core/string_buffer.h"
#include "ui/commands/command.h"

namespace {

struct chain_step {
    std::string name;
    value args;
};

// The valid elements, in order; `count` is every element, valid or not.
bool steps_of(value const& args, std::vector<chain_step>* steps, size_t* count) {
    value_array const* commands = nullptr;
    // count is not written in this case, so callers start it at 0.
    if (!args.get_array_member("commands", &commands)) return false;
    *count = commands->size();
    for (value const& element : *commands) {
        chain_step step;
        if (element.kind() == vkOBJECT && element.get_member("command", &step.name)) {
            value const* given = nullptr;
            // A step without arguments gets an empty object, in this form and in the list form.
            step.args = element.find_member("args", &given) ? *given : value(value_map());
        } else if (element.kind() == vkARRAY && !element.as_array().empty() &&
                   element.as_array()[0].kind() == vkSTRING) {
            step.name = element.as_array()[0].as_string();
            // Only a list of exactly two passes its second element on; with one element or three
            // the command gets an empty object.
            step.args = element.as_array().size() == 2 ? element.as_array()[1] : value(value_map());
        } else {
            // An invalid element is dropped and the others stay. With one invalid element out of
            // three, the caption says 3 and two steps are tried.
            string_buffer text;
            write_value(element, &text);
            log_helper() << "Skipping invalid command: " << text.str();
            continue;
        }
        steps->push_back(std::move(step));
    }
    return true;
}

class chain_command final : public command {
public:
    explicit chain_command(application_window_list& windows) : windows(windows) {}

    char const* name() const override { return "chain"; }
    using command::caption;
    using command::is_enabled;
    using command::is_visible;
    using command::run;

    std::string caption(value const& args, value_map const*) override {
        std::vector<chain_step> steps;
        size_t count = 0;
        steps_of(args, &steps, &count);
        return "Run " + std::to_string(count) + " commands";
    }
    void run(value const& args, value_map const* context) override {
        std::vector<chain_step> steps;
        size_t count = 0;
        if (!steps_of(args, &steps, &count)) return;
        for (chain_step const& step : steps) {
            // Looked up just before it runs, since an earlier step may have changed the active
            // window or what is enabled. Steps that already ran are not undone when the chain
            // stops here.
            command* c = found(step);
            if (!c) return;
            c->run(step.args, context);
        }
    }
    bool is_enabled(value const& args, value_map const*) override {
        std::vector<chain_step> steps;
        size_t count = 0;
        // Without a "commands" array the chain counts as enabled and visible, and run does
        // nothing.
        if (!steps_of(args, &steps, &count)) return true;
        for (chain_step const& step : steps)
            if (!found(step)) return false;
        return true;
    }
    bool is_visible(value const& args, value_map const* context) override {
        std::vector<chain_step> steps;
        size_t count = 0;
        if (!steps_of(args, &steps, &count)) return true;
        for (chain_step const& step : steps) {
            command* c = found(step);
            if (!c || !c->is_visible(step.args, context)) return false;
        }
        return true;
    }

private:
    // Only a command enabled for its arguments counts as found.
    command* found(chain_step const& step) {
        // With an active window only that window's lookup is asked; the application's own is asked
        // directly when there is none.
        edit_window* w = windows.active_window();
        command* c = w ? w->find_command(step.name) : windows.application_command(step.name);
        return c && c->is_enabled(step.args, nullptr) ? c : nullptr;
    }
    application_window_list& windows;
};

}  // namespace

std::unique_ptr<command> make_chain_command(application_window_list& windows) {
    return std::make_unique<chain_command>(windows);
}
