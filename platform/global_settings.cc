/*
 * Holds plain, unlocked values that the setters overwrite and the getters return, each starting at
 * its default.
 */
#include "platform/global_settings.h"

#include "platform/px_init.h"

namespace {

bool reveal_menu = true;
bool key_translation = true;
int compositor_bypass = 2;
int client_side_decorations = -1;  // -1: not set, follow the desktop

}  // namespace

void px_set_reveal_menu(bool reveal) { reveal_menu = reveal; }
bool px_reveal_menu() { return reveal_menu; }

void px_set_key_translation(bool enabled) { key_translation = enabled; }
bool px_key_translation() { return key_translation; }

void px_set_compositor_bypass(int value) { compositor_bypass = value; }
int px_compositor_bypass() { return compositor_bypass; }

void px_set_client_side_decorations(bool enabled) { client_side_decorations = enabled ? 1 : 0; }
bool px_client_side_decorations() {
    // While unset, the desktop is asked on every call; an explicit false is stored as 0, so it
    // stays false on GNOME too.
    return client_side_decorations < 0 ? px_is_gnome_session() : client_side_decorations == 1;
}
