#pragma once
// The events that ask a plug-in's command object or input handler (48 to
// 60). Each goes to the runner of `version` only while it runs and
// waits for its answer; a runner that is not running, or whose reply never
// comes, gives the empty answer named beside each.

#include <string>
#include <utility>
#include <vector>

#include "core/value.h"
#include "plugin/transport/api_records.h"

// 48: the caption for the arguments; empty when none.
std::string plugin_object_description(int version, plugin_api::object_id object, value const& args);
// 49: the command's own chip text; empty when none.
std::string plugin_object_input_description(int version, plugin_api::object_id object);
// 50: runs a plug-in command under an edit token that lasts for the run.
void plugin_object_run_with_edit_token(int version, plugin_api::object_id object, value const& args);
// 51: false unless the runner answers true.
bool plugin_object_is_enabled(int version, plugin_api::object_id object, value const& args);
// 52 and 53: false unless the runner answers true.
bool plugin_object_is_visible(int version, plugin_api::object_id object, value const& args);
bool plugin_object_is_checked(int version, plugin_api::object_id object, value const& args);
// 54: the next handler and its name; object 0 for none, 1 to go back.
std::pair<plugin_api::object_id, std::string> plugin_object_create_input_handler(int version,
                                                                                plugin_api::object_id object,
                                                                                value const& args);
// 55: the list items with their values, and the step's properties.
using plugin_input_setup = std::pair<std::vector<std::pair<plugin_api::overlay_item, value>>, value>;
plugin_input_setup plugin_object_setup(int version, plugin_api::object_id object, value const& args);
// 56: the HTML and its format number; empty and 0 when none.
std::pair<std::string, int32_t> plugin_object_preview(int version, plugin_api::object_id object,
                                                      value const& chosen);
bool plugin_object_validate(int version, plugin_api::object_id object, value const& chosen, value const& text);
int32_t plugin_object_cancel(int version, plugin_api::object_id object);
int32_t plugin_object_confirm(int version, plugin_api::object_id object, value const& chosen, value const& text);
// 60: the chip text of a chosen value; empty when none.
std::string plugin_object_description_for_text(int version, plugin_api::object_id object, value const& chosen,
                                               std::string const& text);
