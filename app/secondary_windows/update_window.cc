/*
 * Builds the update window and keeps its labels, buttons and bar in step with the check's answer.
 * The constructor lays out the controls and ends in show_text; set_result stores an answer and
 * runs show_text again, which takes its strings and flags from describe_update_window. The buttons
 * and the Enter key lead through download and open_changelog to open_update_url, which tests the
 * flag kept in text_ and the answer before an address is handed on. show_update_window puts the
 * content in a title bar, makes the native window and registers it with the list.
 */
#include "app/secondary_windows/update_window.h"

#include <utility>

#include "app/secondary_windows/secondary_window_list.h"
#include "platform/desktop_integration/uris.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "render/ui_scale.h"
#include "ui/button/button_control.h"
#include "ui/checkbox/checkbox_control.h"
#include "ui/label/label_control.h"
#include "ui/layout/grid_container_control.h"
#include "ui/progress/progress_bar_control.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

constexpr unsigned update_window_flags = 1;

SP<button_control> button(char const* label) {
    SP<button_control> made(new button_control);
    made->set_label(label);
    return made;
}

}  // namespace

// made_with is declared before the controls, so made_with.periodic already holds its value when
// the checkbox is built from it. `made` must not be read after the move.
update_window::update_window(parts made)
    : made_with(std::move(made)),
      title_(new label_control("")),
      first_line_(new label_control("")),
      second_line_(new label_control("")),
      bar_(new progress_bar_control),
      periodic_(new checkbox_control(made_with.periodic)),
      primary_(button("Download")),
      changelog_(button("Open Changelog…")) {
    set_theme_class("dialog window");
    title_->set_theme_class("title_label_control");
    periodic_->set_label("Check for updates periodically");
    // With `was` true, set_periodic gets false and false is returned. The test lets a caller leave
    // set_periodic empty.
    periodic_->set_toggle_callback([this](bool was) {
        if (made_with.set_periodic) made_with.set_periodic(!was);
        return !was;
    });
    changelog_->set_tool_tip("Opens the changelog in your browser");
    primary_->set_action([this] { download(); });
    changelog_->set_action([this] { open_changelog(); });
    SP<button_control> cancel = button("Cancel");
    cancel->set_action([this] {
        // Inside the class, window names the member function, so the type needs the leading `::`.
        if (::window* native = window()) native->close();
    });

    // Its spacing outlives a change of theme, as the rows' does.
    SP<grid_container_control> buttons(new grid_container_control(1, 3));
    buttons->set_inside_spacing(8);
    buttons->set_outside_spacing(0);
    buttons->add_child(primary_.get(), 0, 0, grid_align_left);
    buttons->add_child(changelog_.get(), 0, 1, grid_align_left);
    buttons->add_child(cancel.get(), 0, 2, grid_align_left);
    SP<grid_container_control> rows(new grid_container_control(6, 1));
    rows->set_inside_vspacing(4);
    rows->set_outside_spacing(12);
    rows->add_child(title_.get(), 0, 0, grid_align_left);
    rows->add_child(first_line_.get(), 1, 0, grid_align_left);
    rows->add_child(second_line_.get(), 2, 0, grid_align_left);
    rows->add_child(bar_.get(), 3, 0, grid_align_left | grid_align_right);
    rows->add_child(periodic_.get(), 4, 0, grid_align_left);
    rows->add_child(buttons.get(), 5, 0, grid_align_right);
    add_child(rows.get());
    show_text();
}

void update_window::set_result(update_result const& checked) {
    // A copy, so the caller's result may go away; a later answer replaces an earlier one.
    checked_.emplace(checked);
    show_text();
}

void update_window::show_text() {
    // Kept in a member because the enabled flags are read again when a button or Enter acts.
    text_ = describe_update_window(checked_ ? &*checked_ : nullptr, made_with.build);
    title_->set_text(text_.title);
    first_line_->set_text(text_.first_line);
    second_line_->set_text(text_.second_line);
    primary_->set_label(text_.primary);
    primary_->set_attribute(attr_disabled, !text_.primary_enabled, true);
    changelog_->set_attribute(attr_disabled, !text_.changelog_enabled, true);
    // The bar runs while the answer is awaited.
    bar_->set_progress(checked_ ? 1.0f : 0.0f);
}

bool update_window::pre_handle_input(input_event const& event) {
    // Only the press acts, but the release is consumed too, so the base class never sees half of
    // the keystroke. Enter is consumed even while the download is disabled.
    if (event.kind == input_event_kind::key &&
        (event.data.key.key == key_codes::enter || event.data.key.key == key_codes::keypad_enter)) {
        if (event.data.key.pressed) download();
        return true;
    }
    return secondary_window_content::pre_handle_input(event);
}

void update_window::download() { open_update_url(text_.primary_enabled); }

void update_window::open_changelog() { open_update_url(text_.changelog_enabled); }

void update_window::open_update_url(bool enabled) {
    // Order matters: value() may be read only once an answer exists and is ok.
    if (!enabled || !checked_ || !checked_->ok()) return;
    std::string const& url = checked_->value().update_url;
    if (is_openable_update_url(url)) px_show_uri(url.c_str());
}

SP<update_window> show_update_window(window* parent, window_factory* factory, secondary_window_list* list, theme* t,
                                     update_window::parts made_with, update_result const* checked,
                                     function<void()> gone) {
    SP<update_window> content(new update_window(std::move(made_with)));
    // Done before the window is made, so it never appears with the checking text when the answer
    // is already known.
    if (checked) content->set_result(*checked);
    SP<title_bar_control> root = secondary_window_list::wrap_secondary_content(content.get(), t);
    window* native = factory->create_window(parent, "Update", update_window_flags, root.get(), to_device_pixels(500),
                                            to_device_pixels(190));
    // The content and its title bar are released with their pointers here, and `gone` does not
    // run.
    if (!native) return nullptr;
    // Registered before it is shown, so the list already handles the window when it appears.
    list->add_secondary_window(native, std::move(gone));
    native->show(true);
    return content;
}
