/*
 * Connects the editor's start-up: settings, key and pointer bindings, menus, themes and text
 * services. Binding and menu files are read asynchronously, and load_callback writes each result
 * into the loader's tables; a theme is built in `loading_theme` and moves to `installed_theme`
 * when it is ready. Resource listeners run the same paths again when files change. Callbacks that
 * can outlast the loader are cut off by the destructor, through the shared `self` pointer or by
 * detaching them. create_text_services has to come before start_text_services, and update_theme
 * before reload_theme; in the other order the later step does nothing.
 */
#include "app/base_app_loader.h"

#include "tandril/text/control/menu/menu_entries.h"
#include "app/resources/file_protocol.h"
#include "app/resources/http_url_protocol.h"
#include "app/resources/resource_protocol.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/named_notifications.h"
#include "core/path_functions.h"
#include "core/settings.h"
#include "core/settings_loader.h"
#include "core/url_protocol.h"
#include "platform/dialogs/message_dialogs.h"
#include "platform/global_settings.h"
#include "platform/window/open_windows.h"
#include "platform/window/window_impl.h"
#include "platform/window_menu_bar.h"
#include "render/font_entry.h"
#include "render/interface_settings.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/source/hexadecimal_encoding.h"
#include "tandril/text/view/tab_trigger_bindings.h"
#include "ui/bindings/parse_key_bindings.h"
#include "ui/bindings/parse_pointer_bindings.h"
#include "ui/control/control.h"
#include "ui/font/theme_font_options.h"
#include "ui/menus/build_resource_menu.h"
#include "ui/menus/load_value_async.h"
#include "ui/theme/load_theme.h"
#include "ui/theme/theme_class.h"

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
    // A failed copy_to gives `fallback` too, whatever it left in `number`.
    return v && v->is_number() && v->copy_to(&number) ? number : fallback;
}

// Hands the desktop-facing settings to the platform layer and the toolkit.
void apply_interface_settings(settings const& preferences) {
    px_set_reveal_menu(bool_setting(preferences, "reveal_menu", true));
    px_set_key_translation(bool_setting(preferences, "gtk_enable_key_translation", true));
    // An absent or non-integer value sends this 2 to the platform layer, so a call is made either
    // way.
    int bypass = 2;
    if (value const* v = preferences.get("x11_wm_bypass_compositor"); v && v->kind() == vkINT) v->copy_to(&bypass);
    px_set_compositor_bypass(bypass);
    // Unlike the settings above, an absent or mistyped value makes no call here, and the platform
    // layer keeps what it has.
    if (value const* v = preferences.get("gtk_client_side_window_decorations"); v && v->kind() == vkBOOL)
        px_set_client_side_decorations(v->as_bool());
    interface_settings& toolkit = ui_settings();
    toolkit.scroll_speed = number_setting(preferences, "scroll_speed", 1.0);
    toolkit.smooth_scroll = bool_setting(preferences, "smooth_scroll", true);
    toolkit.animation_enabled = bool_setting(preferences, "animation_enabled", true);
    toolkit.tree_animation_enabled = bool_setting(preferences, "tree_animation_enabled", true);
    toolkit.scroll_reset_distance = number_setting(preferences, "scroll_reset_distance", 0.0);
    if (value const* v = preferences.get("rendering_debug"); v && v->kind() == vkSTRING && v->as_string() == "log")
        set_rendering_debug_log(true);
}

enum class input_resource { keymap, mousemap, scroll_bar_mousemap, main_menu };

struct input_resource_file {
    input_resource kind;
    char const* name;
    bool merge;
};

// One row for each asynchronous load. The number of rows is also the number of first loads counted
// before `first_loaded` runs, and each `kind` needs its case in load_callback::loaded. Just the
// menu is merged.
constexpr input_resource_file input_resource_files[] = {
    {input_resource::keymap, "Default.corvane-keymap", false},
    {input_resource::mousemap, "Default.corvane-mousemap", false},
    {input_resource::scroll_bar_mousemap, "Scroll Bar.corvane-mousemap", false},
    {input_resource::main_menu, "Main.corvane-menu", true},
};

// The copies that load_value_async reads: the name and its platform
// variant in any package.
std::vector<std::string> change_patterns(substring name) {
    std::string const variant =
        base_name(name).str() + " (" + resource_loader::platform_name + ")." + extension(name).str();
    return {"*/" + name.str(), "*/" + variant};
}

}  // namespace

// One load of one kind of input resource. It finds the loader through
// `self`, which the loader clears when it goes first.
class base_app_loader::load_callback final : public load_value_callback {
public:
    // `reload` is false for the loads that load_bindings_and_menus starts and true for those a
    // file change starts; it decides both how errors are treated and whether the load is counted.
    load_callback(std::shared_ptr<base_app_loader*> self, input_resource kind, bool reload)
        : self(std::move(self)), kind(kind), reload(reload) {}

    void loaded(substring, value const& combined, std::vector<error> const& errors) override {
        // Null once the loader's destructor has begun. The shared pointer keeps this cell valid
        // for a load that ends later, so the test itself never reads a destroyed loader.
        base_app_loader* loader = *self;
        if (!loader) return;
        for (error const& e : errors) {
            std::string const text = e.format();
            CORVANE_LOG_HERE << text;
            if (loader->show_error) loader->show_error(text);
        }
        // A reload with a broken file keeps what there was.
        if (reload && !errors.empty() && kind != input_resource::main_menu) return;
        // A main menu gets here even from a reload with errors, and a first load does for each
        // kind, so whatever could be combined is used.
        switch (kind) {
            case input_resource::keymap:
                // Emptied before parsing so that bindings removed from the files disappear.
                // Windows read the combined table, so the new keys reach them with
                // rebuild_key_bindings.
                loader->keymap_keys.clear();
                parse_key_bindings(combined, &loader->keymap_keys);
                loader->rebuild_key_bindings();
                break;
            case input_resource::mousemap: parse_pointer_bindings(&loader->mouse, combined); break;
            case input_resource::scroll_bar_mousemap: parse_pointer_bindings(&loader->scroll_bar, combined); break;
            case input_resource::main_menu: loader->menu_tree.set_main_menu(combined); break;
        }
        // Four files take the counter through 3, 2 and 1 to 0, and the load that reaches 0 runs
        // the callback. A first load with errors counts as well, so a broken file does not hold up
        // the start.
        if (!reload && --loader->first_loads_left == 0 && loader->first_loads_done) {
            // Moved out and cleared before the call, so the loader no longer holds the callback
            // while it runs.
            function<void()> done = std::move(loader->first_loads_done);
            loader->first_loads_done = {};
            done();
        }
    }

private:
    std::shared_ptr<base_app_loader*> const self;
    input_resource const kind;
    bool const reload;
};

// Flags a change of any file the theme is made of and reloads the theme
// once at the end of the batch.
class base_app_loader::theme_file_listener final : public resource_change_listener {
public:
    explicit theme_file_listener(base_app_loader* loader) : loader(loader) {}

    void end_changes() override {
        if (!changed) return;
        // Reset before the reload, so that a change reported from then on counts for a new batch.
        changed = false;
        loader->reload_theme();
    }
    void on_resource_modified(substring path) override {
        // One match is enough for the batch; after it, the path comparisons in is_theme_file are
        // skipped.
        if (!changed) changed = loader->is_theme_file(path);
    }
    void on_resource_added(substring path) override { on_resource_modified(path); }
    void on_resource_removed(substring path) override { on_resource_modified(path); }

private:
    base_app_loader* const loader;
    bool changed = false;
};

base_app_loader::base_app_loader(resource_loader* resources)
    : install_theme([](loaded_theme* t) {
          for (window_impl* w : get_open_windows()) {
              if (control* root = w->root_control()) root->set_theme(t);
          }
      }),
      show_error([](std::string const& text) { px_message_box(nullptr, text.c_str()); }),
      show_main_menu([](menu_item const& root) { px_set_main_menu(menu_entries_from(root)); }),
      resources(resources),
      files(&px_main_work_queue(), initial_io_workers),
      menu_tree([this](menu_item const& root) {
          // Looks at the member on each call, so a replacement assigned after construction is
          // used, and an empty one is passed over.
          if (show_main_menu) show_main_menu(root);
      }),
      self(std::make_shared<base_app_loader*>(this)) {
    // The protocols keep working on `files` and `resources` from here on, which is why the
    // destructor clears them while both still exist.
    register_url_protocol(new file_protocol(&files));
    register_url_protocol(new http_url_protocol(&files));
    register_url_protocol(new https_url_protocol(&files));
    register_url_protocol(new resource_protocol(resources));
    windows.scroll_bar_bindings = &scroll_bar;
}

// Cuts off asynchronous work first: running load_callbacks see the null in `self`, and a theme
// still loading loses its ready callback. Without this they would come back to a loader that is
// gone.
base_app_loader::~base_app_loader() {
    *self = nullptr;
    // Its textures may still be loading: the theme must not call back.
    if (loading_theme) loading_theme->set_ready_callback(nullptr, nullptr);
    if (watching || watching_theme) resources->remove_listeners(this);
    remove_notification_listeners(this);
    // Reset by hand because the members are destroyed after this body, when the protocols would
    // already be cleared.
    services.reset();
    clear_url_protocols();
}

void base_app_loader::create_text_services(settings_loader* settings, menu_registry* menus) {
    // A second call keeps the first services, with the settings and menus they were made with.
    if (services) return;
    services = std::make_unique<TextServices>(resources, settings, menus, &windows, true);
    add_notification_listener(this, SyntaxLoader::reload_notification, [settings](void*) {
        settings->load(TextServices::preferences_name)->notify_changed();
    });
}

void base_app_loader::start_text_services() {
    if (!services) return;
    services->start();
    if (!services->snippets) return;
    // The services go before the loader, and their snippets with them.
    services->snippets->on_snippets_changed = [this] { refresh_tab_trigger_bindings(); };
    // Snippets that start() has already found may not be announced again, so they are bound once
    // here; later changes come through the callback above.
    refresh_tab_trigger_bindings();
}

// Builds the snippet table from nothing each time, so triggers of removed snippets go away. Both
// callers run with `services` and its snippets present, which this method does not test.
void base_app_loader::refresh_tab_trigger_bindings() {
    std::vector<Snippet const*> triggered;
    services->snippets->snippets_with_tab_triggers(&triggered);
    snippet_keys.clear();
    add_tab_trigger_bindings(triggered, &snippet_keys);
    rebuild_key_bindings();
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
    // Changes just the OpenGL bit; the other extra flags stay as they were.
    windows.extra_flags = opengl ? windows.extra_flags | px_window_opengl : windows.extra_flags & ~px_window_opengl;
}

void base_app_loader::load_bindings_and_menus(function<void()> first_loaded) {
    first_loads_done = std::move(first_loaded);
    // Set before the loads begin. A load that finished at once would otherwise take the counter
    // from 0 to -1, and the test for 0 would miss the end.
    first_loads_left = int(std::size(input_resource_files));
    for (input_resource_file const& file : input_resource_files)
        load_value_async(file.name, file.merge, resources, new load_callback(self, file.kind, false));
    watch_input_resources();
}

void base_app_loader::watch_input_resources() {
    // Calling load_bindings_and_menus again starts new loads but must not add a second set of
    // listeners, which would load each changed file twice.
    if (watching) return;
    watching = true;
    for (input_resource_file const& file : input_resource_files) {
        // `file` is captured by copy. The load it starts is marked as a reload, so it leaves the
        // first-load counter alone.
        resources->add_coalesced_listener(this, change_patterns(file.name), [this, file] {
            load_value_async(file.name, file.merge, resources, new load_callback(self, file.kind, true));
        });
    }
}

// Refills the table in place, because the window factory and callers of key_bindings() hold its
// address. The keymap's bindings go in first and the snippets' after them.
void base_app_loader::rebuild_key_bindings() {
    combined_keys.assign(keymap_keys);
    combined_keys.add_all(snippet_keys);
}

void base_app_loader::build_resource_menus() {
    // The listener calls this same method, so the flag keeps each rebuild from registering one
    // more listener.
    if (!watching_resource_menus) {
        watching_resource_menus = true;
        // Added files too: a new scheme belongs in its menu at once.
        resources->add_coalesced_listener(this, {"*.tmTheme", "*.dic", "*.corvane-macro", "*.corvane-build"},
                                          [this] { build_resource_menus(); });
    }
    // Lives to the end of the method and so spans all four menus, which then reach show_main_menu
    // as one update.
    menu_update bracket(&menu_tree);
    value const settings_file = value("Preferences.corvane-settings");
    // Colour schemes and dictionaries use the same command, set_user_setting, and differ in the
    // "setting" named here; macros and build systems need no fixed arguments.
    value scheme_args, dictionary_args;
    scheme_args.set_object() = {{"file", settings_file}, {"setting", value("color_scheme")}};
    dictionary_args.set_object() = {{"file", settings_file}, {"setting", value("dictionary")}};
    build_resource_menu(&menu_tree, "color_schemes", resources, "*.tmTheme", "set_user_setting", "value", scheme_args,
                        resource_menu_check_boxes, nullptr);
    build_resource_menu(&menu_tree, "dictionaries", resources, "*.dic", "set_user_setting", "value",
                        dictionary_args, resource_menu_check_boxes, "Dictionaries");
    build_resource_menu(&menu_tree, "macros", resources, "*.corvane-macro", "run_macro_file", "file", value(),
                        resource_menu_skip_default, nullptr);
    build_resource_menu(&menu_tree, "build_systems", resources, "*.corvane-build", "set_build_system", "file",
                        value(), resource_menu_check_boxes | resource_menu_sorted, nullptr);
}

void base_app_loader::pass_theme_inputs(loaded_theme* t, settings const& preferences, palette const& colors) {
    t->set_palette(colors);
    t->set_font_size(static_cast<float>(number_setting(preferences, "font_size", default_ui_font_size())));
    // Without a string here no face is set, and the theme keeps the one it has.
    if (value const* face = preferences.get("font_face"); face && face->kind() == vkSTRING) {
        t->set_font_face(face->as_string());
    }
    t->set_font_options(theme_font_options(preferences));
}

void base_app_loader::update_theme(SP<settings> preferences, palette const& colors) {
    // The controls' theme properties exist once their classes are declared.
    run_class_callbacks();
    substring name;
    preferences->theme_name(&name, "Default.corvane-theme");
    // Both themes get the inputs: the installed one is in use now, and the loading one will
    // replace it.
    for (loaded_theme* t : {installed_theme.get(), loading_theme.get()}) {
        if (t) pass_theme_inputs(t, *preferences, colors);
    }
    // Stored before the test below, since start_theme_load and later reloads read them.
    // `preferences` is moved from and must not be used after this; needs_reload therefore takes
    // the stored copy.
    theme_colors = colors;
    theme_preferences = std::move(preferences);
    // A theme still loading counts as the current one. With A installed and B loading, asking for
    // B again starts nothing, while asking for A starts a new load of A. Before the first load
    // there is neither, so a load starts.
    loaded_theme* const newest = loading_theme ? loading_theme.get() : installed_theme.get();
    if (newest && name == substring(theme_name) && !newest->needs_reload(theme_preferences.get())) return;
    theme_name = name.str();
    start_theme_load();
}

void base_app_loader::reload_theme() {
    if (!theme_preferences) return;
    start_theme_load();
}

void base_app_loader::start_theme_load() {
    // An unfinished load is abandoned: without its callback it can no longer install itself over
    // the newer theme.
    if (loading_theme) loading_theme->set_ready_callback(nullptr, nullptr);
    loading_theme = new loaded_theme(resources);
    // The inputs go in before load_theme, so the theme is built with the right palette and fonts
    // from the start.
    pass_theme_inputs(loading_theme.get(), *theme_preferences, theme_colors);
    // A reference of its own keeps the theme alive until load_theme returns, even if theme_ready
    // moves `loading_theme` away during the call.
    SP<loaded_theme> const starting = loading_theme;
    load_theme(starting.get(), substring(theme_name), substring(), substring(), theme_preferences, &theme_ready,
               this);
}

// Compares the theme and its icon file by leaf name, so a copy in any package matches: for
// "Default.corvane-theme", also "Default.corvane-file-icons" in any folder. Other files must equal
// a whole path the installed theme was built from, so before the first install the names alone
// decide.
bool base_app_loader::is_theme_file(substring path) const {
    substring const leaf = leaf_name(path);
    substring const name(theme_name);
    if (leaf == name || leaf == substring(base_name(name).str() + ".corvane-file-icons")) return true;
    if (!installed_theme) return false;
    for (std::string const& made_of : installed_theme->paths()) {
        if (substring(made_of) == path) return true;
    }
    return false;
}

void base_app_loader::theme_ready(void* user, loaded_theme* ready) {
    auto* loader = static_cast<base_app_loader*>(user);
    // Ignores a theme that is no longer the one being waited for.
    if (ready != loader->loading_theme.get()) return;
    // Leaves `loading_theme` null, so update_theme compares with the installed theme again.
    // `ready` stays valid because `installed_theme` now owns it.
    loader->installed_theme = std::move(loader->loading_theme);
    if (!loader->watching_theme) {
        loader->watching_theme = true;
        // One listener serves later themes too, because is_theme_file looks up the current name
        // and paths at each change.
        loader->resources->add_listener(loader, new theme_file_listener(loader));
    }
    if (loader->install_theme) loader->install_theme(ready);
}
