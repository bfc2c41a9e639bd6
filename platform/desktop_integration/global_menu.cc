#include "platform/desktop_integration/global_menu.h"

#include <dlfcn.h>

#include <cstdlib>

bool px_global_menu_available() {
    char const* proxy = getenv("UBUNTU_MENUPROXY");
    if (proxy && !*proxy) return false;
    // Kept open: the menu code that found it goes on using it.
    void* library = dlopen("libappmenu.so", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return false;
    auto get_proxy = reinterpret_cast<void* (*)()>(dlsym(library, "ubuntu_menu_proxy_get"));
    return get_proxy && get_proxy();
}
