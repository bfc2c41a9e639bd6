#pragma once
// The plug-in host's start: the module loader made once the packages are
// catalogued and the loader the text controls take their plug-in commands
// from; the runners are started later, from start-up's 200 ms task, the
// Python 3.3 runner unless "disable_plugin_runner_3.3" is true.

class app_loader;
class plugin_module_loader;
class settings;

// Lives as long as the process.
plugin_module_loader* start_plugin_host(app_loader* loader);
void start_runners(plugin_module_loader* modules, settings const& preferences);
