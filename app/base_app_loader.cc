#include "app/base_app_loader.h"

#include "app/resources/file_protocol.h"
#include "app/resources/http_url_protocol.h"
#include "app/resources/resource_protocol.h"
#include "core/main_thread_queue.h"
#include "core/named_notifications.h"
#include "core/settings.h"
#include "core/settings_loader.h"
#include "core/url_protocol.h"
#include "platform/global_settings.h"
#include "render/interface_settings.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/source/hexadecimal_encoding.h"

namespace {

constexpr int initial_io_workers = 2;

// The setting when it has the wanted kind, else the default.
bool bool_setting(settings const& preferences, char const* key, bool fallback) {
    value const* v = preferences.get(key);
    return v && v->kind() == vkBOOL ? v->as_bool() : fallback;
}

double number_setting(settings const& preferences, char const* key, double fallback) {
    value const* v = preferences.get(key);
    double number = fallback;
    return v && v->is_number() && v->copy_to(&number) ? number : fallback;
}

// Hands the desktop-facing settings to the platform layer and the toolkit.
void apply_interface_settings(settings const& preferences) {
    px_set_reveal_menu(bool_setting(preferences, "reveal_menu", true));
    px_set_key_translation(bool_setting(preferences, "gtk_enable_key_translation", true));
    int bypass = 2;
    if (value const* v = preferences.get("x11_wm_bypass_compositor"); v && v->kind() == vkINT) v->copy_to(&bypass);
    px_set_compositor_bypass(bypass);
    if (value const* v = preferences.get("gtk_client_side_window_decorations"); v && v->kind() == vkBOOL)
        px_set_client_side_decorations(v->as_bool());
    interface_settings& toolkit = ui_settings();
    toolkit.scroll_speed = number_setting(preferences, "scroll_speed", 1.0);
    toolkit.smooth_scroll = bool_setting(preferences, "smooth_scroll", true);
    toolkit.animation_enabled = bool_setting(preferences, "animation_enabled", true);
    toolkit.tree_animation_enabled = bool_setting(preferences, "tree_animation_enabled", true);
    if (value const* v = preferences.get("rendering_debug"); v && v->kind() == vkSTRING && v->as_string() == "log")
        set_rendering_debug_log(true);
}

}  // namespace

base_app_loader::base_app_loader(resource_loader* resources)
    : resources(resources), files(&px_main_work_queue(), initial_io_workers) {
    register_url_protocol(new file_protocol(&files));
    register_url_protocol(new http_url_protocol(&files));
    register_url_protocol(new https_url_protocol(&files));
    register_url_protocol(new resource_protocol(resources));
}

base_app_loader::~base_app_loader() {
    remove_notification_listeners(this);
    services.reset();
    clear_url_protocols();
}

void base_app_loader::create_text_services(settings_loader* settings, menu_registry* menus) {
    if (services) return;
    services = std::make_unique<TextServices>(resources, settings, menus, &windows, true);
    add_notification_listener(this, SyntaxLoader::reload_notification, [settings](void*) {
        settings->load(TextServices::preferences_name)->notify_changed();
    });
}

void base_app_loader::start_text_services() {
    if (services) services->start();
}

void base_app_loader::load_global_settings(settings const& preferences) {
    int io_workers = 0;
    if (value const* v = preferences.get("io_workers"); v && v->kind() == vkINT && v->copy_to(&io_workers))
        files.scheduler()->start_workers(&px_main_work_queue(), io_workers);
    if (value const* v = preferences.get("enable_hexadecimal_encoding"); v && v->kind() == vkBOOL)
        hexadecimal_encoding_enabled() = v->as_bool();
    apply_interface_settings(preferences);
    value const* acceleration = preferences.get("hardware_acceleration");
    bool const opengl = acceleration && acceleration->kind() == vkSTRING && acceleration->as_string() == "opengl";
    windows.extra_flags = opengl ? windows.extra_flags | px_window_opengl : windows.extra_flags & ~px_window_opengl;
}
