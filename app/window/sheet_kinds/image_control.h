#pragma once
// The image of an image sheet: read from its file on the I/O workers,
// decoded there, and shown once the main thread has made its texture; read
// again whenever the file changes on disk (the watch's first notice, the
// state at the moment it began, excepted). Its "context_menu" command
// shows "Image Context.corvane-menu". Main thread only.

#include <string>

#include "app/window/sheet_kinds/basic_image_control.h"
#include "catalogue/file_watcher.h"
#include "core/function.h"

struct menu_item;
class async_file_system;
class resource_loader;

class image_control : public basic_image_control, public file_watch_listener {
public:
    // Larger files are read only this far, and so fail to decode.
    static constexpr unsigned long read_limit = 0x4000000;

    // The watcher and the resource loader may be null.
    image_control(std::string path, async_file_system* file_system, file_watcher* watcher,
                  resource_loader* resources);
    ~image_control() override;

    // Reads the image and watches its file; once held by a shared
    // reference, as each read holds one.
    void start();
    // Reads the file again.
    void load();

    void on_focus_gained() override;
    void on_theme_changed() override;
    void on_style_changed() override;
    void create_commands(std::vector<command*>* out) override;

    void check_started(std::string const&) override {}
    void file_changed(std::string const& path, file_info const& state) override;
    void file_removed(std::string const& path) override;

    // Shows the context menu at (x, y) in window units; (-1, -1) when the
    // keyboard asked for it.
    void show_context_menu(double x, double y);

    std::string const& path() const { return path_; }

    // How the menu is shown: the platform's popup menu at the window
    // position unless replaced (tests record it instead).
    function<void(menu_item const& root, double x, double y)> present_menu;

    // Set by the owner: after every read of the image, when the theme
    // changed, when the style changed, and when the control took the focus.
    function<void()> on_loaded;
    function<void()> on_theme;
    function<void()> on_style;
    function<void()> on_focused;

private:
    class load_callback;
    void loaded(char const* data, size_t size, decoded_image const* image);
    void on_file_event();

    std::string path_;
    async_file_system* file_system;
    file_watcher* watcher;
    resource_loader* resources;
    bool ignore_next_change = true;
    bool watching = false;
};
