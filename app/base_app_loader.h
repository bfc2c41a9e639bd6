#pragma once
// base_app_loader: the start of the editor's loading. It owns the
// asynchronous file system (the main thread's queue, two I/O workers),
// registers the URL protocols over it for as long as it lives, applies
// the program-wide settings and owns the text services.

#include <memory>
#include <string>

#include "core/default_file_system.h"
#include "core/function.h"
#include "platform/window/default_window_factory.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/bindings/pointer_binding_table.h"
#include "ui/menus/menu_loader.h"
#include "ui/theme/loaded_theme.h"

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
    // When every start-up load has finished; the snippets' tab triggers
    // join the key bindings, and follow the snippets when they change.
    void start_text_services();
    TextServices* text_services() const { return services.get(); }

    // Starts reading every copy of "Default.corvane-keymap",
    // "Default.corvane-mousemap", "Scroll Bar.corvane-mousemap" and
    // "Main.corvane-menu" (merged by id), and reads them again when they
    // change. Parse errors are logged and shown; a reload that reports any
    // keeps the bindings there were. `first_loaded` runs once every file's
    // first load is in: a window shown before then would lose the keys its
    // user presses meanwhile.
    void load_bindings_and_menus(function<void()> first_loaded = {});
    // The menus of colour schemes, dictionaries, macros and build systems,
    // in one update of the menus; built again after each batch of changes
    // to such files.
    void build_resource_menus();

    // What the windows use: every source table combined in order.
    key_binding_table* key_bindings() { return &combined_keys; }
    // The keymap files' own bindings, and the snippets' tab triggers after
    // them.
    key_binding_table* keymap_bindings() { return &keymap_keys; }
    key_binding_table* snippet_bindings() { return &snippet_keys; }
    pointer_binding_table* mouse_bindings() { return &mouse; }
    pointer_binding_table* scroll_bar_bindings() { return &scroll_bar; }
    menu_loader* menus() { return &menu_tree; }

    // At the first call, the theme the preferences name ("theme", by the
    // desktop's appearance, else "Default.corvane-theme") starts loading;
    // later calls hand the current theme the palette and the font settings
    // ("font_size", 11 by default; "font_face"; "theme_font_options") and
    // load a new one when the name changed or the theme needs reloading.
    // A theme is installed once it is ready.
    void update_theme(SP<settings> preferences, palette const& colors);
    // Loads the theme again under its current name with the last inputs;
    // nothing before the first update_theme. A change of the theme file,
    // its file-icon file or any file the installed theme was built from
    // does this once per batch of changes.
    void reload_theme();
    // The installed theme; null until the first is ready.
    loaded_theme* theme() const { return installed_theme.get(); }
    // Receives every theme that becomes ready; sets it on the root control
    // of every open window unless replaced.
    function<void(loaded_theme*)> install_theme;

    // Where the text of each parse error goes; the desktop's message box
    // unless replaced.
    function<void(std::string const&)> show_error;
    // Receives every rebuilt application menu; the platform's menu bar
    // unless replaced.
    function<void(menu_item const&)> show_main_menu;

    default_file_system* file_system() { return &files; }
    default_window_factory* window_factory() { return &windows; }

private:
    class load_callback;
    friend class load_callback;
    class theme_file_listener;
    friend class theme_file_listener;

    void rebuild_key_bindings();
    void refresh_tab_trigger_bindings();
    static void theme_ready(void* user, loaded_theme* ready);
    void pass_theme_inputs(loaded_theme* t, settings const& preferences, palette const& colors);
    void watch_input_resources();
    void start_theme_load();
    bool is_theme_file(substring path) const;

    resource_loader* const resources;
    default_file_system files;
    key_binding_table keymap_keys;
    key_binding_table snippet_keys;
    key_binding_table combined_keys;
    pointer_binding_table mouse;
    pointer_binding_table scroll_bar;
    menu_loader menu_tree;
    default_window_factory windows{&combined_keys, &mouse, nullptr};
    std::unique_ptr<TextServices> services;
    // Cleared when the loader goes, so that loads still running find it gone.
    std::shared_ptr<base_app_loader*> self;
    bool watching = false;
    int first_loads_left = 0;
    function<void()> first_loads_done;
    bool watching_resource_menus = false;
    SP<loaded_theme> installed_theme;
    SP<loaded_theme> loading_theme;
    std::string theme_name;
    // The inputs of the last update_theme, which a reload loads with.
    SP<settings> theme_preferences;
    palette theme_colors{};
    bool watching_theme = false;
};
