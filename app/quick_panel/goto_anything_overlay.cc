#include "app/quick_panel/goto_anything_overlay.h"

#include <cmath>

#include "app/quick_panel/goto_line_plugin.h"
#include "app/quick_panel/goto_symbol_plugin.h"
#include "app/quick_panel/goto_word_plugin.h"
#include "app/quick_panel/list_move_command.h"
#include "app/quick_panel/overlay_input.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/main_thread_queue.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "render/ui_scale.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/text_line_control.h"
#include "ui/commands/command.h"
#include "ui/control/themed_container_control.h"
#include "ui/filter/filter_state.h"
#include "ui/layout/linear_container_control.h"

namespace {

class goto_command : public command {
public:
    goto_command(char const* name, std::function<void()> act) : name_(name), act(std::move(act)) {}
    char const* name() const override { return name_; }
    using command::run;
    void run(value const&) override { act(); }

private:
    char const* name_;
    std::function<void()> act;
};

TextBufferView* text_view(sheet* s) {
    auto* text = dynamic_cast<text_sheet*>(s);
    return text ? text->view().get() : nullptr;
}

}  // namespace

goto_anything_overlay::goto_anything_overlay(TextServices* services)
    : services_(services), frame_(new themed_container_control), content_(new linear_container_control(0)) {
    make_input = [](TextServices* s) { return make_overlay_input(*s); };
    frame_->set_theme_class("overlay_control goto_file");
    frame_->add_child(content_.get());
    add_child(frame_.get());
}

goto_anything_overlay::~goto_anything_overlay() {
    if (input_line_) input_line_->widget()->current_view()->buffer->remove_listeners(this);
}

void goto_anything_overlay::make_input_line() {
    if (input_line_) return;
    input_line_ = create_text_line_control(make_input(services_));
    static_cast<linear_container_control*>(content_.get())->insert_child(input_line_.get(), 0);
    input_line_->widget()->current_view()->buffer->add_modified_listener(this, [this] { follow_input(); });
}

tandril_text_control* goto_anything_overlay::input() { return input_line_ ? input_line_->widget() : nullptr; }

void goto_anything_overlay::show(sheet* active, value const& args) {
    make_input_line();
    starting_sheet_ = active;
    TextBufferView* view = text_view(active);
    starting_selection_ = view ? view->selection() : SelectionSet();
    TextBuffer* buffer = input()->current_view()->buffer.get();
    buffer->remove_listeners(this);
    SelectionRegion all(0, buffer->size());
    if (!all.empty()) buffer->erase(all);
    drop_location();
    previous_location_.clear();
    buffer->add_modified_listener(this, [this] { follow_input(); });
    std::string text;
    if (args.get_member(substring("text"), &text) && !text.empty())
        buffer->insert(0, convert_utf8_to_utf32(substring(text)), true, true);
    input()->focus(nullptr);
    set_needs_layout();
}

void goto_anything_overlay::drop_location() {
    if (location_ && location_->control() && location_->control()->parent())
        static_cast<linear_container_control*>(content_.get())->remove_child(location_->control());
    location_ = nullptr;
    trigger_ = 0;
    frame_->set_theme_class("overlay_control goto_file");
}

void goto_anything_overlay::follow_input() {
    if (!parent() || !input()) return;
    std::string const text = input()->current_view()->buffer->text_utf8();
    std::size_t const at = text.find_first_of(":@#");
    std::string const location = at == std::string::npos ? std::string() : text.substr(at);
    if (location == previous_location_) return;
    previous_location_ = location;
    if (location.empty() || !starting_sheet_) {
        drop_location();
        set_needs_layout();
        return;
    }
    if (location[0] != trigger_) {
        drop_location();
        if (location[0] == ':') location_ = std::make_unique<goto_line_plugin>(starting_sheet_.get());
        if (location[0] == '#' || location[0] == '@') {
            // A clicked row hides the overlay once the click is done with
            // the handler's table.
            auto const hide_later = [this] {
                SP<goto_anything_overlay> keep(this);
                px_run_on_main_thread([keep]() { keep->select(); }, 0);
            };
            if (location[0] == '#')
                location_ = std::make_unique<goto_word_plugin>(starting_sheet_.get(), hide_later);
            else
                location_ = std::make_unique<goto_symbol_plugin>(starting_sheet_.get(), hide_later);
        }
        if (location_) {
            trigger_ = location[0];
            frame_->set_theme_class(location_->theme_class());
            if (::control* list = location_->control())
                static_cast<linear_container_control*>(content_.get())->insert_child(list, 1);
        }
    }
    if (location_) location_->set_text(substring(location.data() + 1, location.data() + location.size()));
    set_needs_layout();
}

void goto_anything_overlay::move(bool forward) {
    if (location_) location_->move(forward);
}

void goto_anything_overlay::select() {
    if (host) host->hide_overlay();
}

void goto_anything_overlay::cancel() {
    TextBufferView* view = text_view(starting_sheet_.get());
    if (view && !(view->selection() == starting_selection_)) view->edit_selection() = starting_selection_;
    if (host) host->hide_overlay();
}

void goto_anything_overlay::hide() {
    drop_location();
    previous_location_.clear();
    starting_sheet_ = nullptr;
}

bool goto_anything_overlay::pre_handle_input(input_event const& event) {
    if (event.kind != input_event_kind::key) return false;
    if (host && host->on_key(event)) return true;
    int32_t const key = event.data.key.key;
    if (key != key_codes::enter && key != key_codes::keypad_enter) return false;
    if (event.data.key.pressed) {
        SP<goto_anything_overlay> keep(this);
        select();
    }
    return true;
}

void goto_anything_overlay::on_focus_lost() {
    if (host && window()) host->hide_overlay();
}

void goto_anything_overlay::create_commands(std::vector<command*>* out) {
    out->push_back(new list_move_command([this](bool forward) { move(forward); }));
    out->push_back(new goto_command("cancel", [this] { cancel(); }));
    out->push_back(new goto_command("select", [this] { select(); }));
}

size_constraints_answer goto_anything_overlay::size_constraints(double available_width, double available_height) {
    size_constraints_answer answer = frame_->size_constraints(available_width, available_height);
    answer.preferred.x = std::min(std::floor(available_width * 4 / 5), to_device_pixels(600));
    double const rows = location_ ? location_->row_height(available_width, available_height) : 0;
    if (rows > 0) {
        rect const insets = frame_->content_margin();
        double const header = insets.y0 + insets.y1 + (input_line_ ? input_line_->size_constraints(0, 0).minimum.y : 0);
        answer.preferred.y =
            panel_height(true, available_height, answer.minimum.y, answer.preferred.y, header, rows);
    }
    return answer;
}

void goto_anything_overlay::layout() { frame_->set_frame(bounds()); }

void goto_anything_overlay::child_size_changed(control*) {
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}
