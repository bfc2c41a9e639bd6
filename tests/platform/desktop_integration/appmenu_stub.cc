// Stands in for the menu-proxy library of global menu bars: its proxy
// answers with a non-null object.

extern "C" __attribute__((visibility("default"))) void* ubuntu_menu_proxy_get() {
    static int proxy;
    return &proxy;
}
