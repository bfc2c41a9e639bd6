/*
 * Reads an image file, decodes it on a worker and passes the pixels to the main thread to become a
 * texture. start() issues the first read and then sets up the watch; file notices after the first
 * lead back to load(). Each read's callback carries the decoded image from on_worker to
 * on_requester, which ends in loaded(). The callback holds a shared reference, so the control
 * stays alive until its read is answered.
 */
#include "app/window/sheet_kinds/image_control.h"

#include <optional>
#include <utility>

#include "core/async_file_system.h"
#include "core/file_callbacks.h"
#include "core/log.h"
#include "core/memory_arena.h"
#include "platform/popup_menu.h"
#include "render/decode_image.h"
#include "tandril/text/control/menu/menu_entries.h"
#include "ui/commands/command.h"
#include "ui/commands/event_arguments.h"
#include "ui/menus/add_menu_items.h"
#include "ui/menus/load_menu_value.h"
#include "ui/menus/menu_item.h"

// Decodes on the worker, so that a large image never stalls the main
// thread; only the texture is made there.
class image_control::load_callback : public read_file_callback {
public:
    explicit load_callback(SP<image_control> owner) : owner(std::move(owner)) {}

    void on_worker(substring, char const* data, size_t size) override {
        // With no data, as after a failed decode, decoded stays empty; on_requester then passes
        // null and loaded() shows the failure text.
        if (!data) return;
        decoded_image image;
        if (decode_image(reinterpret_cast<unsigned char const*>(data), size, &image.pixels, &image.width,
                         &image.height, &image.has_alpha)) {
            decoded = std::move(image);
        }
    }
    void on_requester(substring, char const* data, size_t size) override {
        owner->loaded(data, size, decoded ? &*decoded : nullptr);
    }

private:
    SP<image_control> owner;
    std::optional<decoded_image> decoded;
};

namespace {

class image_context_menu_command : public command {
public:
    explicit image_context_menu_command(image_control* owner) : owner(owner) {}
    char const* name() const override { return "context_menu"; }
    using command::run;
    void run(value const& args) override {
        double x = -1, y = -1;
        value const* event = nullptr;
        if (args.kind() == vkOBJECT && args.find_member(substring("event"), &event) && event->kind() == vkOBJECT) {
            event_position(*event, &x, &y);
            // The pair (-1, -1) must pass unscaled: at a scale of 2 it would become (-2, -2) and
            // no longer mean that the keyboard asked.
            if (x != -1 || y != -1) {
                x *= owner->ui_scale();
                y *= owner->ui_scale();
            }
        }
        owner->show_context_menu(x, y);
    }

private:
    image_control* owner;
};

}  // namespace

image_control::image_control(std::string path, async_file_system* file_system, file_watcher* watcher,
                             resource_loader* resources)
    : path_(std::move(path)), file_system(file_system), watcher(watcher), resources(resources) {}

image_control::~image_control() {
    // The watcher was given a bare pointer to this control, so the watch must end here. The flag
    // is set only when there is a watcher, so it also stands for the null check.
    if (watching) watcher->unwatch(path_, this);
}

void image_control::start() {
    load();
    // A second call reads the file again but does not register a second watch.
    if (!watcher || watching) return;
    watching = true;
    watcher->watch(path_, this);
}

void image_control::load() {
    if (file_system) file_system->read_file(path_, new load_callback(SP<image_control>(this)), read_limit, 0);
}

void image_control::loaded(char const* data, size_t size, decoded_image const* image) {
    // Set before the decode result is looked at: a file that was read but could not be decoded
    // still has its byte count, and a failed read counts 0.
    set_bytes_read(data ? size : 0);
    if (!image || !show_image(*image)) {
        show_failure();
        log_helper() << "decode image failed";
    }
    // Runs after a failure too, so an owner waiting for the load is not left waiting.
    if (on_loaded) on_loaded();
}

void image_control::file_changed(std::string const&, file_info const&) { on_file_event(); }

void image_control::file_removed(std::string const&) { on_file_event(); }

void image_control::on_file_event() {
    // The watch tells the state it began with at once: nothing changed.
    if (ignore_next_change) {
        // One flag serves both kinds of notice, so a removal reported first is skipped as well.
        // start() has already asked for the file by then.
        ignore_next_change = false;
        return;
    }
    load();
}

void image_control::on_focus_gained() {
    if (on_focused) on_focused();
}

void image_control::on_theme_changed() {
    basic_image_control::on_theme_changed();
    if (on_theme) on_theme();
}

void image_control::on_style_changed() {
    if (on_style) on_style();
}

void image_control::create_commands(std::vector<command*>* out) {
    basic_image_control::create_commands(out);
    out->push_back(new image_context_menu_command(this));
}

void image_control::show_context_menu(double x, double y) {
    if (window()) focus(nullptr);
    value menu;
    // If the menu cannot be loaded nothing is shown, though the focus has already moved.
    if (!load_menu_value("Image Context.corvane-menu", resources, &menu)) return;
    // Arena and root last only for this call, so a present_menu that wants the items later must
    // copy them.
    memory_arena arena(4096);
    menu_item root;
    add_menu_items(menu, &root, &arena);
    if (present_menu) return present_menu(root, x, y);
    px_popup_menu(px_window(), menu_entries_from(root), x, y);
}
