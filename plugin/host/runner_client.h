#pragma once
// What the runner supervision asks of the plug-in loader: the runners'
// lifecycle requests and a disabled runner's packages go to it.

#include <string>
#include <utility>
#include <vector>

#include "plugin/transport/api_records.h"

// The (object, name) pairs of plug-in commands one runner reported.
using plugin_command_list = std::vector<std::pair<plugin_api::object_id, std::string>>;

class runner_client {
public:
    virtual ~runner_client() = default;

    // Request 1 put the runner of `version` into "pending".
    virtual void on_runner_ready(int version) = 0;
    // The runner of `version` is disabled: another serves its packages.
    virtual void on_runner_disabled(int version) = 0;
    // Requests 2 and 280: the runner's application commands now.
    virtual void set_application_commands(int version, plugin_command_list const& commands) = 0;
    // The plug-in system went online: views and windows rebuild their
    // command tables with the plug-in commands.
    virtual void clear_view_and_window_commands() = 0;
};
