#pragma once
// The editor's events that steer the runners' lives and their plug-in
// modules. A void event goes to a running runner; one with a result only to
// a running and online one, except the forced 41 and 42, which a runner
// still loading its plug-ins gets. Nothing is sent to a runner that is not
// running; the int answers are 0 then.

#include <string>
#include <vector>

#include "plugin/transport/api_records.h"

// 1, to every running runner.
void plugin_shutdown();
// 3, to the runner of `version`: its modules have all been sent.
void plugin_load_finished(int version);
// 4, to every running and online runner; the answers are dropped.
void plugin_on_api_ready();
// 5, to every running and online runner, the 3.3 one first: the records
// of their plug-ins' timings, one list after the other.
std::vector<plugin_api::profile_data_t> plugin_get_profiling_data();
// 6, to the runner of `version` when online: runs a console line there;
// its answer, 0 when it was not sent.
int plugin_exec_string(int version, std::string const& text);
// 40: load or reload a module, not waited for.
void plugin_reload_plugin(int version, std::string const& module_name);
// 41 and 42: waited for.
int plugin_reload_plugin_blocking(int version, std::string const& module_name);
int plugin_unload_plugin(int version, std::string const& module_name);
// 43: the zipped package files the runner may import from.
void plugin_update_compressed_packages(int version, std::vector<std::string> const& paths);
// 44, to every running runner: report the application commands again.
void plugin_create_application_commands();

// 47: the editor lets go of a plug-in object.
void plugin_object_dec_ref(int version, plugin_api::object_id object);
