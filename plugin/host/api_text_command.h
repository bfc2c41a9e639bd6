#pragma once
// api_text_command: the editor command that stands for a plug-in's text
// command object in one runner. Running it opens the edit as every text
// command does and asks the runner to run the object under a fresh edit
// token, within which the plug-in may change the view; letting it go hands
// the object back to its runner. Like every plug-in command it may ask for
// palette input.

#include <string>

#include "app/quick_panel/command_input_handler.h"
#include "plugin/transport/api_records.h"
#include "tandril/text/view/commands/text_command.h"

class api_text_command : public text_command, public input_command {
public:
    api_text_command(text_control_interface& control, int version, plugin_api::object_id object, std::string name);
    ~api_text_command() override;
    api_text_command(api_text_command const&) = delete;
    api_text_command& operator=(api_text_command const&) = delete;

    char const* name() const override { return command_name.c_str(); }
    using text_command::caption;
    using text_command::is_enabled;
    using text_command::is_visible;
    std::string caption(value const& args) override;
    bool is_enabled(value const& args) override;
    bool is_visible(value const& args) override;
    bool is_checked(value const& args) override;
    std::string input_description() override;
    next_input_answer create_input_handler(value const& args, value_map const* context) override;
    void run_text(SP<TextBufferView> const& view, value const& args) override;

private:
    int const version;
    plugin_api::object_id const object;
    std::string const command_name;
};
