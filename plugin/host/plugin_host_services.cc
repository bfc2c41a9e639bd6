#include "plugin/host/plugin_host_services.h"

plugin_host_services& plugin_services() {
    static plugin_host_services services;
    return services;
}
