#pragma once
// api_command_input_handler: one step of a plug-in command's palette input.
// Every operation is an event to the runner that holds the Python handler;
// the editor keeps only the values of the last list it was given. Letting
// it go hands the handler back to its runner.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/quick_panel/command_input_handler.h"
#include "plugin/transport/api_records.h"

class api_command_input_handler : public command_input_handler {
public:
    api_command_input_handler(int version, plugin_api::object_id object, std::string name);
    ~api_command_input_handler() override;
    api_command_input_handler(api_command_input_handler const&) = delete;
    api_command_input_handler& operator=(api_command_input_handler const&) = delete;

    void write_argument(value* args, value const& chosen) override;
    std::string name() override { return handler_name; }
    bool setup(value const& args, value_map const* context, input_step* out, memory_arena* arena) override;
    next_input_answer next_input(value const& args, value_map const* context) override;
    input_preview preview(value const& args, value_map const* context, value const& chosen) override;
    bool validate(value const& chosen, substring text) override;
    void cancel() override;
    void confirm(value const& chosen, substring text) override;
    std::string description(value const& chosen, substring text) override;
    value row_value(int row) override;
    value preset_value(value const& args, value_map const* context) override;

private:
    int const version;
    plugin_api::object_id const object;
    std::string const handler_name;
    std::vector<value> list_values;
};

// The step a runner's answer to event 54 names: none for object 0, back
// for object 1 (nothing is made for it), else a handler in that runner.
next_input_answer plugin_input_step(int version, std::pair<plugin_api::object_id, std::string> answer);
