#pragma once
// api_command: the editor command that stands for a plug-in's application
// or window command object in one runner. Every operation asks the runner;
// running it gives the plug-in a fresh edit token for the run's edits, and
// letting it go hands the object back to its runner. Every plug-in command
// may ask for palette input.

#include <string>

#include "app/quick_panel/command_input_handler.h"
#include "plugin/transport/api_records.h"
#include "ui/commands/command.h"

class api_command : public command, public input_command {
public:
    api_command(int version, plugin_api::object_id object, std::string name);
    ~api_command() override;
    api_command(api_command const&) = delete;
    api_command& operator=(api_command const&) = delete;

    char const* name() const override { return command_name.c_str(); }
    using command::caption;
    using command::is_enabled;
    using command::is_visible;
    using command::run;
    std::string caption(value const& args) override;
    void run(value const& args) override;
    bool is_enabled(value const& args) override;
    bool is_visible(value const& args) override;
    bool is_checked(value const& args) override;
    std::string input_description() override;
    next_input_answer create_input_handler(value const& args, value_map const* context) override;

private:
    int const version;
    plugin_api::object_id const object;
    std::string const command_name;
};
