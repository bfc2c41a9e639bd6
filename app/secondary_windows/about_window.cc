/*
 * Builds a small dialog of three left-aligned labels and opens it as a native window.
 * show_about_window creates the content, wraps it in a title bar with the theme, measures it, asks
 * the factory for a window and hands that to the list before showing it. The window's theme class
 * is registered during static initialisation.
 */
#include "app/secondary_windows/about_window.h"

#include <limits>

#include "app/secondary_windows/secondary_window_list.h"
#include "platform/interfaces/window.h"
#include "render/ui_scale.h"
#include "ui/label/label_control.h"
#include "ui/layout/grid_container_control.h"
#include "ui/title_bar/title_bar_control.h"

theme_class about_window_class;

namespace {

void declare_about_window() {
    ensure_theme_class(&themed_container_control_class);
    about_window_class.finalise();
}

// Must stay below about_window_class: objects in one source file are initialised in the order of
// their definition, and this one registers that class.
theme_class_registration about_window_registration(&about_window_class, "about_window",
                                                   &themed_container_control_class, &declare_about_window);

// Dialog look, above its parent, not resizable.
constexpr unsigned about_window_flags = 7;

}  // namespace

about_window::about_window(std::string const& build) {
    set_theme_class("dialog window");
    SP<grid_container_control> rows(new grid_container_control(3, 1));
    rows->set_inside_vspacing(4);
    rows->set_outside_spacing(12);
    SP<label_control> title(new label_control("Corvane Text"));
    title->set_theme_class("title_label_control");
    SP<label_control> line(new label_control("A text editor for programmers"));
    std::string const channel_text = "Stable Channel, Build " + build;
    SP<label_control> channel(new label_control(channel_text));
    rows->add_child(title.get(), 0, 0, grid_align_left);
    rows->add_child(line.get(), 1, 0, grid_align_left);
    rows->add_child(channel.get(), 2, 0, grid_align_left);
    add_child(rows.get());
}

window* show_about_window(window* parent, window_factory* factory, theme* t, secondary_window_list* list,
                          std::string const& build) {
    SP<about_window> content(new about_window(build));
    SP<title_bar_control> root = secondary_window_list::wrap_secondary_content(content.get(), t);
    double const width = to_device_pixels(325);
    // The height follows from the fixed width: the content is measured at that width with no
    // height limit, then 16 scaled units are added. Wrapping comes first so that the theme is
    // already set when the labels are measured.
    double const height =
        content->size_constraints(width, std::numeric_limits<double>::infinity()).preferred.y + to_device_pixels(16);
    // The platform puts the application's name after a title: an empty one
    // leaves just "Corvane Text".
    window* native = factory->create_window(parent, "", about_window_flags, root.get(), width, height);
    if (!native) return nullptr;
    list->add_secondary_window(native);
    native->show(true);
    return native;
}
