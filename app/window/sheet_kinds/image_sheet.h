#pragma once
// An image sheet: a picture file in a tab, read and decoded in the
// background, shown centred over a checkerboard in a scroll area and read
// again when the file changes on disk. It is never modified, saves and
// closes at once and never asks anything.
//
// Main thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/window/sheet_kinds/sheet_callbacks.h"
#include "app/window/sheets/sheet.h"

class async_file_system;
class file_watcher;
class image_control;
class resource_loader;
class scroll_area_control;
class vcs_sheet_proxy;

class image_sheet : public sheet {
public:
    // What the window hands every sheet it opens; they outlive the sheet.
    // The watcher and resources may be null (no reloads, no context menu).
    struct services {
        async_file_system* file_system = nullptr;
        file_watcher* watcher = nullptr;
        resource_loader* resources = nullptr;
    };

    // Starts reading the image at once. The default tint colours the tab
    // until the control has a theme; -1 when the window has none.
    image_sheet(services const& with, uint32_t default_tint, std::string path);
    ~image_sheet() override;
    image_sheet(image_sheet const&) = delete;
    image_sheet& operator=(image_sheet const&) = delete;

    // {true, width, height} once an image is decoded.
    struct size_answer {
        bool known = false;
        int32_t width = 0;
        int32_t height = 0;
    };
    size_answer image_size() const;
    // {true, bytes} once an image is decoded.
    std::pair<bool, uint64_t> file_size() const;
    // Runs after every read of the image while set; the status bar sets it
    // while the sheet is the active one.
    void set_load_callback(function<void()> f) { load_callback = std::move(f); }
    // The git status of the file, bound by the window to its repository;
    // nothing hears its notices.
    SP<vcs_sheet_proxy> make_vcs_proxy();

    image_control* control() const { return control_.get(); }
    std::string const& path() const { return path_; }

    substring name() override { return name_; }
    void set_name(substring name) override;
    std::string file_name() override { return path_; }
    unsigned modified_state() override { return 0; }
    packed_color tint_color() override;
    packed_color text_color() override;
    packed_color accent_color() override;
    SP<sheet> clone() override;
    bool is_loading() override { return loading; }
    void add_on_loaded(::control* owner, function<void()> f) override { on_loaded.add(owner, std::move(f)); }
    void remove_on_loaded(::control* owner) override { on_loaded.remove(owner); }
    void add_on_close(function<void()> f) override { on_close.push_back(std::move(f)); }
    void run_on_close() override { run_and_clear(on_close); }
    ::control* container_control() override;
    ::control* content_control() override;
    bool to_session(value* entry, sheet_session_writer& writer) override;
    void from_session(value const&, sheet_session_reader const&) override {}
    void refresh_status() override {}

private:
    void loaded();
    void style_changed();
    // Theme colours of the control: background, foreground, accent.
    bool theme_colors(packed_color out[3]) const;

    services with;
    std::string path_;
    std::string name_;
    SP<image_control> control_;
    SP<scroll_area_control> container;
    bool loading = true;
    uint32_t default_tint;
    on_loaded_list on_loaded;
    function<void()> load_callback;
    std::vector<function<void()>> on_close;
};
