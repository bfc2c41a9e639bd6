/*
 * Shows the state of indexing in a window that keeps in step with a progress controller and the
 * preferences. The controller's change callback leads to follow_tasks, which refreshes the status
 * and starts an animation that polls while tasks remain; its message callback leads to
 * append_message. The check box writes to the preferences file, and a preferences listener sets
 * the box from the resulting value. The controller and preferences callbacks hold a plain pointer
 * to the window, so stop_following must remove them before it goes.
 */
#include "app/secondary_windows/progress_window.h"

#include <utility>

#include "app/secondary_windows/secondary_window_list.h"
#include "app/window/status_bar/progress_controller.h"
#include "core/settings_loader.h"
#include "tandril/text/services/text_services.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/window.h"
#include "render/ui_scale.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/tandril_scroll_area_control.h"
#include "tandril/text/widget/tandril_widget_control.h"
#include "ui/checkbox/checkbox_control.h"
#include "ui/control/control_animation.h"
#include "ui/label/label_control.h"
#include "ui/layout/grid_container_control.h"
#include "ui/progress/progress_bar_control.h"
#include "ui/title_bar/title_bar_control.h"

theme_class progress_window_class;

namespace {

void declare_progress_window() {
    ensure_theme_class(&themed_container_control_class);
    progress_window_class.finalise();
}

theme_class_registration progress_window_registration(&progress_window_class, "progress_window",
                                                      &themed_container_control_class, &declare_progress_window);

constexpr unsigned progress_window_flags = 1;
char const preferences_file[] = "Preferences.corvane-settings";

// Polls the controller through update_progress, whose answer, true while tasks exist, becomes the
// result of step. It asks for no redraw, since the label and the bar are changed through their own
// setters.
class update_progress_animation final : public control_animation {
public:
    explicit update_progress_animation(progress_window* owner) : owner(owner) {}
    uint16_t kind() const override { return progress_window::update_animation_kind; }
    bool step(double) override { return owner->update_progress(); }
    bool redraws_control() const override { return false; }

private:
    progress_window* const owner;
};

SP<label_control> caption(char const* text) { return SP<label_control>(new label_control(text)); }

}  // namespace

// Only a stored boolean false turns indexing off; an absent value or one of another type, such as
// the string "false", counts as on.
bool indexing_enabled(settings const& preferences) {
    value const* v = preferences.get("index_files");
    return !v || v->kind() != vkBOOL || v->as_bool();
}

// Members are initialised in the order the class declares them, so preferences_ must stay ahead of
// box_, whose first state is read from it. That read uses the member because the parameter has
// been moved from.
progress_window::progress_window(SP<progress_controller> progress, settings_loader* settings_files,
                                 SP<settings> preferences, TextServices& services)
    : progress_(std::move(progress)),
      settings_files_(settings_files),
      preferences_(std::move(preferences)),
      status_(new label_control("Idle")),
      box_(new checkbox_control(indexing_enabled(*preferences_))),
      bar_(new progress_bar_control),
      messages_(new tandril_widget_control(services, true, nullptr, false)) {
    set_theme_class("dialog window");
    box_->set_label("Indexing Enabled");
    // Unticking the box arrives with was = true: false is stored, listeners are notified, the file
    // is saved and false is returned as the new state.
    box_->set_toggle_callback([this](bool was) {
        SP<settings> user = settings_files_->load_settings(preferences_file);
        user->set("index_files", value::make_bool(!was));
        user->notify_changed();
        settings_files_->save(preferences_file);
        return !was;
    });
    preferences_->add_on_change(this, [this] { box_->set_attribute(attr_checked, indexing_enabled(*preferences_), true); });

    SP<grid_container_control> grid(new grid_container_control(3, 2));
    grid->set_inside_spacing(8);
    grid->set_outside_spacing(8);
    grid->row_weights = {0, 0, 1};
    grid->column_weights = {0, 1};
    // A grid's spacing is its own, not a theme property that a change of
    // theme resets to none.
    SP<grid_container_control> status_row(new grid_container_control(1, 2));
    status_row->set_inside_spacing(10);
    status_row->set_outside_spacing(0);
    status_row->add_child(status_.get(), 0, 0, grid_align_left);
    status_row->add_child(box_.get(), 0, 1, grid_align_left);
    SP<tandril_scroll_area_control> area(new tandril_scroll_area_control(messages_, messages_.get()));
    grid->add_child(caption("Status:").get(), 0, 0, grid_align_left);
    grid->add_child(status_row.get(), 0, 1, grid_align_left);
    grid->add_child(caption("Progress:").get(), 1, 0, grid_align_left);
    grid->add_child(bar_.get(), 1, 1, grid_align_left | grid_align_right);
    grid->add_child(caption("Messages:").get(), 2, 0, grid_align_left | grid_align_top);
    grid->add_child(area.get(), 2, 1, grid_align_left | grid_align_right | grid_align_top | grid_align_bottom);
    add_child(grid.get());

    // The backlog goes in before the message callback is set, so earlier messages precede later
    // ones. Read-only is then set explicitly, because without a backlog append_message has not
    // run.
    for (std::string const& message : progress_->messages()) append_message(message);
    messages_->current_view()->buffer->read_only = true;
    progress_->set_on_message([this](std::string const& text) { append_message(text); });
    progress_->set_on_change([this] { follow_tasks(); });
    // Tasks may already be running before the change callback is set, so the animation is started
    // here for them.
    if (update_progress()) follow_tasks();
}

progress_window::~progress_window() { stop_following(); }

void progress_window::stop_following() {
    // Closing and destruction both come here. The flag makes the second call do nothing; it could
    // otherwise clear callbacks that a newer window has set on the same controller.
    if (!following_) return;
    following_ = false;
    progress_->set_on_message(nullptr);
    progress_->set_on_change(nullptr);
    preferences_->clear_on_change(this);
}

bool progress_window::update_progress() {
    bool const running = !progress_->tasks().empty();
    status_->set_text(running ? "Indexing" : "Idle");
    // fraction() is read only while tasks exist: 0.25 then fills a quarter of the bar, while an
    // empty list gives 0.
    bar_->set_progress(running ? static_cast<float>(progress_->fraction()) : 0.0f);
    return running;
}

void progress_window::follow_tasks() {
    update_progress();
    // One animation serves repeated changes, so a burst of them does not stack up several.
    if (!find_animation(update_animation_kind)) add_animation(new update_progress_animation(this));
}

void progress_window::append_message(std::string const& text) {
    TextBufferView& view = *messages_->current_view();
    TextBuffer& buffer = *view.buffer;
    // The buffer is otherwise read-only, so the flag is lifted just for this insertion.
    buffer.read_only = false;
    buffer.begin_edit("append");
    buffer.insert(buffer.size(), convert_utf8_to_utf32(text) + U"\n", true, false);
    buffer.end_edit(&view, false, false);
    // Keeps messages from piling up on the undo stack; skipped while an enclosing edit is still
    // open.
    if (!buffer.edit_open()) buffer.clear_undo_stack();
    buffer.read_only = true;
}

window* show_progress_window(window* parent, window_factory* factory, secondary_window_list* list, theme* t,
                             settings_loader* settings_files, TextServices& services, SP<settings> preferences,
                             SP<progress_controller> progress) {
    SP<progress_window> content(
        new progress_window(std::move(progress), settings_files, std::move(preferences), services));
    SP<title_bar_control> root = secondary_window_list::wrap_secondary_content(content.get(), t);
    window* native = factory->create_window(parent, "Indexing Status", progress_window_flags, root.get(),
                                            to_device_pixels(720), to_device_pixels(360));
    if (!native) return nullptr;
    // The closure shares ownership of the content, so it still exists when the list reports the
    // close, and listening ends then even if something else keeps the content alive.
    list->add_secondary_window(native, [content] { content->stop_following(); });
    native->show(true);
    return native;
}
