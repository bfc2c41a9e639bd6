#pragma once
// Whether a global menu bar shows the windows' menus.

// True only when the menu-proxy library is already loaded and its proxy
// answers, and UBUNTU_MENUPROXY is not set empty. Nothing is loaded.
bool px_global_menu_available();
