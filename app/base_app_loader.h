#pragma once
// base_app_loader: the start of the editor's loading. It owns the
// asynchronous file system (the main thread's queue, two I/O workers),
// registers the URL protocols over it for as long as it lives, applies
// the program-wide settings and owns the text services.

#include <memory>

#include "core/default_file_system.h"
#include "platform/window/default_window_factory.h"

class TextServices;
class menu_registry;
class resource_loader;
class settings;
class settings_loader;

class base_app_loader {
public:
    // "res://" reads through `resources`, which must outlive the loader.
    explicit base_app_loader(resource_loader* resources);
    // Destroys the text services, then clears the URL protocols before the
    // file system they use goes.
    virtual ~base_app_loader();
    base_app_loader(base_app_loader const&) = delete;
    base_app_loader& operator=(base_app_loader const&) = delete;

    // Applies "io_workers" (more I/O workers, never fewer) and copies
    // "enable_hexadecimal_encoding" for the file loader; absent keys and
    // values of another kind change nothing there. Hands the desktop
    // settings ("reveal_menu", "gtk_enable_key_translation",
    // "x11_wm_bypass_compositor", "gtk_client_side_window_decorations",
    // "scroll_speed", "smooth_scroll", "animation_enabled",
    // "tree_animation_enabled", "rendering_debug") to the platform layer and
    // the toolkit, absent or mistyped ones as their defaults.
    // "hardware_acceleration": "opengl" makes the window factory ask every
    // window to paint through OpenGL; any other value takes that back.
    void load_global_settings(settings const& preferences);

    // Once the resources are scanned, before any window exists: makes the
    // text services with the editing services on. `settings` must outlive
    // the loader; `menus` may be null. While they live,
    // "reload_file_settings" is announced as a change of the preferences.
    void create_text_services(settings_loader* settings, menu_registry* menus);
    // When every start-up load has finished.
    void start_text_services();
    TextServices* text_services() const { return services.get(); }

    default_file_system* file_system() { return &files; }
    default_window_factory* window_factory() { return &windows; }

private:
    resource_loader* const resources;
    default_file_system files;
    // The binding tables come with the binding files' loaders.
    default_window_factory windows{nullptr, nullptr, nullptr};
    std::unique_ptr<TextServices> services;
};
