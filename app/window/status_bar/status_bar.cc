#include "app/window/status_bar/status_bar.h"

#include <cinttypes>
#include <cstdio>

#include "app/window/sheet_kinds/image_sheet.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/status_bar/element_menu.h"
#include "app/window/status_bar/progress_display.h"
#include "app/window/status_bar/progress_label_control.h"
#include "app/window/status_bar/run_application_command.h"
#include "app/window/status_bar/setting_stream_source.h"
#include "app/window/status_bar/status_bar_elements.h"
#include "app/window/status_bar/stream_map2.h"
#include "app/window/status_bar/vcs_status_control.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/settings.h"
#include "platform/interfaces/window.h"
#include "platform/popup_menu.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/status_bar_text.h"
#include "ui/button/button_control.h"
#include "ui/label/label_control.h"
#include "ui/layout/grid_container_control.h"
#include "ui/observe/observer.h"

theme_class status_bar_class;

namespace {

void declare_status_bar() {
    ensure_theme_class(&themed_container_control_class);
    status_bar_class.finalise();
}

theme_class_registration status_bar_registration(&status_bar_class, "status_bar", &themed_container_control_class,
                                                 &declare_status_bar);

constexpr int status_column = 1;
constexpr int progress_column = 2;
constexpr int vcs_column = 3;
// The progress label's minimum, a layout width that the scale leaves alone.
constexpr double progress_min_width = 84;

// Empty until both the size and the file size are known.
std::string image_status_text(image_sheet const& image) {
    image_sheet::size_answer const size = image.image_size();
    std::pair<bool, uint64_t> const bytes = image.file_size();
    if (!size.known || !bytes.first) return std::string();
    char formatted[128];
    std::snprintf(formatted, sizeof formatted, "%" PRId32 "x%" PRId32 " pixels, %" PRIu64 " bytes", size.width,
                  size.height, bytes.second);
    return formatted;
}

}  // namespace

status_bar::status_bar(SP<settings> window_settings, SP<progress_controller> progress)
    : settings_(std::move(window_settings)),
      progress(std::move(progress)),
      grid_(new grid_container_control(1, column_count)),
      side_bar_button_(new button_control()),
      status_label_(new label_control(substring())),
      progress_label_(new progress_label_control()),
      vcs_control_(new vcs_status_control()) {
    grid_->set_inside_spacing(0);
    grid_->set_outside_spacing(0);
    grid_->column_weights.assign(column_count, 0);
    grid_->column_weights[status_column] = 1;

    side_bar_button_->set_theme_class(substring("sidebar_button_control"));
    side_bar_button_->set_command_name("toggle_side_bar");
    side_bar_button_->set_tool_tip("Toggle Sidebar\nRight click to switch panel");
    side_bar_button_->set_action([this] { run_application_command(side_bar_button_.get(), "toggle_side_bar"); });
    side_bar_button_->set_secondary_action([this] { open_panel_switcher(); });
    place_side_bar_button();

    SP<themed_container_control> status_container(new themed_container_control());
    status_container->set_theme_class(substring("status_container"));
    status_container->add_child(status_label_.get());
    grid_->add_child(status_container.get(), 0, status_column, grid_align_left);
    update_status_text();

    progress_label_->set_min_width(progress_min_width);
    grid_->add_child(progress_label_.get(), 0, progress_column, 0);
    progress_display_ = std::make_unique<progress_display>(this, this->progress, progress_label_.get());

    place_vcs_control();
    add_elements();

    settings_->add_on_change(this, [this] {
        place_side_bar_button();
        update_status_text();
        place_vcs_control();
    });
    add_child(grid_.get());
}

status_bar::~status_bar() {
    settings_->clear_on_change(this);
    progress_display_.reset();
    set_sheet(nullptr);
    // The listeners go first so that the labels' leaving, which ends the
    // elements, hides no button.
    element_listeners.clear();
    set_git_registry(nullptr);
}

void status_bar::place_side_bar_button() {
    bool const shown = bool_setting(*settings_, "show_sidebar_button", true);
    bool const on_right = bool_setting(*settings_, "sidebar_on_right", false);
    int const column = on_right ? column_count - 1 : 0;
    button_control* const button = side_bar_button_.get();
    if (shown && grid_->child_at(0, column) == button) return;
    if (button->parent()) grid_->remove_child(button);
    if (shown) grid_->add_child(button, 0, column, on_right ? grid_align_right : grid_align_left);
}

void status_bar::add_elements() {
    elements_ = make_status_bar_elements();
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        view_status_bar_element* const element = elements_[i];
        stream_source<std::string>* text = element;
        if (char const* setting = element->visibility_setting()) {
            text = new stream_map2(element, new setting_stream_source<bool>(settings_, substring(setting), true));
        }
        SP<button_control> button(new button_control());
        button->set_theme_class(substring("status_button"));
        button->set_action([this, i] { open_element_menu(i); });
        SP<label_control> label(new label_control(substring()));
        label->bind_text(text);
        button->add_child(label.get());
        element_buttons.push_back(button);
        element_listeners.push_back(std::make_unique<observer>(
            [this, i, text] { place_element_button(i, !text->current().empty()); }));
        element_listeners.back()->observe(text);
        place_element_button(i, !text->current().empty());
    }
}

void status_bar::place_element_button(std::size_t i, bool shown) {
    button_control* const button = element_buttons[i].get();
    bool const placed = button->parent() != nullptr;
    if (shown && !placed) grid_->add_child(button, 0, first_element_column + int(i), 0);
    if (!shown && placed) grid_->remove_child(button);
}

void status_bar::set_menu_sources(resource_loader* resource_files, menu_loader const* menu_files) {
    resources = resource_files;
    menus = menu_files;
}

void status_bar::open_element_menu(std::size_t i) {
    char const* const file = elements_[i]->menu_file();
    if (!file || !resources) return;
    show_menu(element_menu_entries(file, resources, menus), element_buttons[i].get());
}

void status_bar::open_panel_switcher() {
    if (panel_menu) show_menu(panel_menu(), side_bar_button_.get());
}

void status_bar::show_menu(std::vector<px_menu_entry> menu, control* button) {
    if (menu.empty()) return;
    rect const at = button->rect_in_window();
    if (present_menu) return present_menu(menu, at.x0, at.y1);
    ::window* const w = window();
    if (!w) return;
    px_popup_menu(w->native_window(), std::move(menu), at.x0, at.y1);
}

void status_bar::place_vcs_control() {
    bool const shown = bool_setting(*settings_, "show_git_status", true) &&
                       bool_setting(*settings_, "show_git_status_in_status_bar", true);
    bool const placed = vcs_control_->parent() != nullptr;
    if (shown && !placed) grid_->add_child(vcs_control_.get(), 0, vcs_column, 0);
    if (!shown && placed) grid_->remove_child(vcs_control_.get());
}

void status_bar::set_sheet(sheet* s) {
    if (sheet_.get() == s) return;
    follow_sheet(false);
    sheet_ = s;
    follow_sheet(true);
    update_status_text();
    for (view_status_bar_element* element : elements_) element->set_sheet(sheet_.get());
    vcs_control_->update_repo(git_registry.get(), sheet_.get());
}

void status_bar::set_git_registry(SP<git_repo_registry> registry) {
    if (git_registry) git_registry->remove_listener(this);
    git_registry = std::move(registry);
    if (git_registry) git_registry->add_listener(this);
}

void status_bar::repositories_changed() { vcs_control_->update_repo(git_registry.get(), sheet_.get()); }

void status_bar::follow_sheet(bool on) {
    if (auto* image = dynamic_cast<image_sheet*>(sheet_.get())) {
        image->set_load_callback(on ? function<void()>([this] { update_status_text(); }) : function<void()>());
    }
    SP<TextBufferView> const view = get_sheet_view(sheet_.get());
    if (!view) return;
    if (!on) {
        view->remove_listeners(this);
        view->buffer->remove_listeners(this);
        return;
    }
    view->buffer->add_selection_modified_listener(this, [this] { update_status_text(); });
    view->buffer->add_load_listener(this, [this] { update_status_text(); });
    view->add_status_listener(this, [this] { update_status_text(); });
    view->add_settings_listener(this, [this] { update_status_text(); });
}

void status_bar::update_status_text() {
    std::string text;
    if (SP<TextBufferView> const view = get_sheet_view(sheet_.get())) text = status_bar_text(*view);
    if (auto* image = dynamic_cast<image_sheet*>(sheet_.get())) text = image_status_text(*image);
    if (!message.empty()) {
        if (!text.empty()) text += "; ";
        text += message;
    }
    status_label_->set_text(substring(text));
}

void status_bar::set_status_message(substring text) {
    int32_t const generation = ++message_generation;
    if (!text.empty()) {
        px_run_on_main_thread(
            [bar = weak_ref<status_bar>(this), generation] {
                SP<status_bar> const alive = bar.resolve();
                if (!alive || alive->message_generation != generation) return;
                alive->message.clear();
                alive->update_status_text();
            },
            message_lifetime_ms);
    }
    if (text == substring(message)) return;
    message = text.str();
    update_status_text();
}

void status_bar::take_status_messages() {
    if (NotificationManager* manager = notification_manager()) {
        manager->set_status_callback([bar = weak_ref<status_bar>(this)](std::string const& text) {
            if (SP<status_bar> const alive = bar.resolve()) alive->set_status_message(substring(text));
        });
    }
}
