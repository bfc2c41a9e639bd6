#pragma once
// The editor's services that the application requests of plug-ins read:
// the packages' resources and the settings files. Set once at start-up by
// the application; null until then, and the requests answer their
// fallbacks. Main thread only.

class resource_loader;
class settings_loader;

struct plugin_host_services {
    resource_loader* resources = nullptr;
    settings_loader* settings = nullptr;
};

plugin_host_services& plugin_services();
