/*
 * Binds a text entry and a drop-down button to a history list. Up and down arrive in
 * pre_handle_message as a "move" command; when the history takes it, history_older or
 * history_newer stores the present text under index_, steps index_ and shows the line kept there.
 * A pick from the menu or a line added to the list replaces the text through set_text_as_edit as
 * well. The walks clamp index_ before use, since the list can be swapped or change size between
 * two key presses.
 */
#include "app/window/history_entry/history_text_control.h"

#include <algorithm>
#include <utility>

#include "app/window/history_entry/history_menu.h"
#include "app/window/history_entry/history_move_command.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/window.h"
#include "platform/popup_menu.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "tandril/text/widget/text_line_control.h"
#include "ui/button/button_control.h"
#include "ui/control/messages.h"
#include "ui/layout/grid_container_control.h"

namespace {

SP<settings> entry_layer() {
    SP<settings> layer(new settings);
    layer->set("auto_complete_disabled", value::make_bool(true));
    layer->set("move_to_limit_on_up_down", value::make_bool(false));
    return layer;
}

// Puts the chosen line into the entry, if the entry is still there.
class history_popup_menu_delegate final : public px_menu_delegate {
public:
    explicit history_popup_menu_delegate(history_text_control* owner) : owner_(owner) {}
    void run_menu_command(substring command, px_window_t*, px_popup_point const*, bool, bool) override {
        // The control can go away while the menu is up, so the reference is resolved only at the
        // pick; the strong one then holds the control until the text is in.
        if (SP<history_text_control> const owner = owner_.resolve()) owner->set_text_as_edit(command);
    }
    void update_menu_item(substring, px_window_t*, px_popup_point const*, px_menu_item_state*,
                          string_buffer*) override {}

private:
    weak_ref<history_text_control> owner_;
};

}  // namespace

history_text_control::history_text_control(history_list* history, TextServices& services, bool multi_line,
                                           SP<settings> layer)
    : entry_(new plugin_text_widget_control(services, multi_line, layer ? std::move(layer) : entry_layer(), true)),
      dropdown_(new button_control),
      history_(history) {
    dropdown_->set_theme_class("dropdown_button_control");
    dropdown_->set_action([this] { show_history_menu(); });
    SP<grid_container_control> grid(new grid_container_control(1, 2));
    grid->set_inside_hspacing(4);
    SP<text_line_control> line = create_text_line_control(entry_);
    grid->add_child(line.get(), 0, 0, grid_align_top | grid_align_left);
    grid->add_child(dropdown_.get(), 0, 1, 0);
    // The entry's column takes the spare width; the button's weight of 0 gives it no share.
    grid->column_weights = {1, 0};
    frame_ = grid;
    add_child(frame_.get());
    if (history_) history_->add_listener(this);
    entry_->focus(this);
}

history_text_control::~history_text_control() {
    // The list outlives this control and must not keep a pointer to a destroyed listener.
    if (history_) history_->remove_listener(this);
}

std::string history_text_control::text() const { return entry_->text(); }

TextBufferView* history_text_control::entry_view() const { return entry_->current_view().get(); }

void history_text_control::set_text_as_edit(substring text) {
    TextBufferView& view = *entry_->current_view();
    TextBuffer& buffer = *view.buffer;
    // Erase, insert and caret move stay between begin_edit and end_edit so that they make one
    // edit. index_ is left to the caller: the walks set it before they come here.
    buffer.begin_edit("");
    SelectionRegion all(0, buffer.size());
    buffer.erase(all);
    // The caret goes to the end that insert returns, not to text's length: that counts UTF-8
    // bytes, while the buffer gets UTF-32.
    int64_t const end = buffer.insert(0, convert_utf8_to_utf32(text), true, true);
    SelectionSet& selection = view.edit_selection();
    selection.clear();
    selection.add(SelectionRegion(end, end));
    buffer.end_edit(&view, false, false);
}

void history_text_control::set_text(substring text) { entry_->set_text(text, false); }

void history_text_control::clear() {
    entry_->current_view()->buffer->clear(false);
    index_ = -1;
}

void history_text_control::set_history(history_list* history) {
    // Either list may be null. index_ carries over, and the next walk clamps it to the new list's
    // size.
    if (history_) history_->remove_listener(this);
    history_ = history;
    if (history_) history_->add_listener(this);
}

void history_text_control::show_history_menu() {
    ::window* w = window();
    if (!w || !history_) return;
    rect const at = dropdown_->rect_in_window();
    px_popup_menu_at_with_delegate(w->native_window(), history_menu_entries(*history_),
                                   new history_popup_menu_delegate(this), at.x0, at.y1);
}

void history_text_control::create_commands(std::vector<command*>* out) {
    themed_container_control::create_commands(out);
    add_history_commands(this, out);
}

bool history_text_control::pre_handle_message(int type, void* message) {
    if (type == message_run_command) {
        auto const* m = static_cast<command_message const*>(message);
        static value const no_args;
        if (m->name == substring("move") && run_command(m->name, m->args ? *m->args : no_args, m->context)) return true;
    }
    return themed_container_control::pre_handle_message(type, message);
}

void history_text_control::history_changed(bool clear_input) {
    if (clear_input) {
        entry_->current_view()->buffer->clear(true);
        invalidate();
        index_ = -1;
        return;
    }
    index_ = 0;
    // The comparison spares the entry an edit when it already shows the newest line. With an empty
    // list the text stays, and the next walk brings index_ back from 0 to -1.
    if (history_ && !history_->empty() && text() != history_->front()) set_text_as_edit(history_->front());
}

void history_text_control::history_older() {
    if (!history_) return;
    int const n = history_->size();
    // With 3 lines, an index_ of 5 becomes 2 and the walk stops there; with none it becomes -1.
    int const i = std::max(std::min(index_, n - 1), -1);
    index_ = i;
    if (i + 1 >= n) return;
    // Saved under the old position before the text is replaced. From -1 this keeps the typed line,
    // which history_newer fetches again with at(-1).
    history_->set_edit(i, text());
    index_ = i + 1;
    set_text_as_edit(history_->at(index_));
}

void history_text_control::history_newer() {
    if (!history_) return;
    int const i = std::min(index_, history_->size() - 1);
    // Already at the typed line, or the list is empty: the text stays as it is.
    if (i < 0) {
        index_ = -1;
        return;
    }
    history_->set_edit(i, text());
    index_ = i - 1;
    set_text_as_edit(history_->at(index_));
}

tandril_text_control* history_text_control::history_entry() { return entry_.get(); }
