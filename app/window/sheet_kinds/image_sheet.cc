/*
 * Joins an image control and its scroll area to the sheet interface. The constructor sets the
 * control's callbacks before starting the first read; each finished read returns through loaded(),
 * which ends the loading state and runs whoever waits. Colours come from the control's theme, with
 * the default tint and fixed colours used while it has none. The destructor unhooks the callbacks,
 * as the control can outlive the sheet.
 */
#include "app/window/sheet_kinds/image_sheet.h"

#include <algorithm>

#include "app/window/sheet_kinds/image_control.h"
#include "core/path_functions.h"
#include "ui/scroll/scroll_area_control.h"
#include "vcs/git_repo.h"

// The name is taken from the member path_, which is declared and so initialised before name_; the
// parameter has been moved from by then.
image_sheet::image_sheet(services const& with, uint32_t default_tint, std::string path)
    : with(with), path_(std::move(path)), name_(leaf_name(path_).str()), default_tint(default_tint) {
    control_ = SP<image_control>(new image_control(path_, with.file_system, with.watcher, with.resources));
    control_->on_loaded = [this] { loaded(); };
    control_->on_theme = [this] {
        if (sheet::handler* h = holder()) h->on_sheet_status_changed(this);
    };
    control_->on_style = [this] { style_changed(); };
    control_->on_focused = [this] {
        if (sheet::handler* h = holder()) h->on_sheet_focused(this);
    };
    container = SP<scroll_area_control>(new scroll_area_control(control_.get(), control_.get()));
    // Comes last: load() makes another shared reference to the control, which control_ must
    // already hold, and the callbacks must be in place for the result.
    control_->start();
}

image_sheet::~image_sheet() {
    // A read still in flight holds the control: it must find no sheet.
    control_->on_loaded = nullptr;
    control_->on_theme = nullptr;
    control_->on_style = nullptr;
    control_->on_focused = nullptr;
    run_on_close();
}

image_sheet::size_answer image_sheet::image_size() const {
    if (!control_->has_image()) return {};
    return {true, control_->image_width(), control_->image_height()};
}

std::pair<bool, uint64_t> image_sheet::file_size() const {
    // After a failed decode the size is reported as unknown, even though the control has counted
    // the bytes.
    if (!control_->has_image()) return {false, 0};
    return {true, control_->bytes_read()};
}

SP<vcs_sheet_proxy> image_sheet::make_vcs_proxy() { return SP<vcs_sheet_proxy>(new vcs_sheet_proxy(path_, nullptr)); }

void image_sheet::set_name(substring name) { rename_sheet(*this, &name_, name); }

bool image_sheet::theme_colors(packed_color out[3]) const { return control_->theme_colors(out); }

packed_color image_sheet::tint_color() {
    packed_color colors[3];
    return theme_colors(colors) ? colors[0] : packed_color{default_tint};
}

packed_color image_sheet::text_color() {
    packed_color colors[3];
    return theme_colors(colors) ? colors[1] : packed_color{0xff000000};
}

packed_color image_sheet::accent_color() {
    packed_color colors[3];
    return theme_colors(colors) ? colors[2] : packed_color{0xffff0000};
}

// The tint shown now becomes the copy's default, so its tab has the same colour before its control
// has a theme. The copy reads the file itself and takes its name from the path, not from an
// earlier set_name.
SP<sheet> image_sheet::clone() { return SP<sheet>(new image_sheet(with, tint_color().rgba, path_)); }

::control* image_sheet::container_control() { return container.get(); }

::control* image_sheet::content_control() { return control_.get(); }

bool image_sheet::to_session(value* entry, sheet_session_writer& writer) {
    value_map& members = entry->set_object();
    members["type"] = value("image");
    members["file"] = value(make_relative_path(writer.base_folder, path_).str());
    return true;
}

void image_sheet::loaded() {
    loading = false;
    // These listeners run once and are dropped, while load_callback stays for later reloads. As
    // loading is never set back to true, a reload does not make the sheet count as loading again.
    on_loaded.run_and_clear();
    if (load_callback) load_callback();
}

void image_sheet::style_changed() {
    packed_color colors[3];
    // default_tint doubles as the last background seen, so style changes that leave the background
    // alone do not update the scroll bars.
    if (!theme_colors(colors) || colors[0].rgba == default_tint) return;
    default_tint = colors[0].rgba;
    container->update_scroll_bars();
}
