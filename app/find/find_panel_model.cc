/*
 * Carries out a find panel's behaviour on top of find_state. Activation links the state to the
 * target, takes the caret as start point and loads the pattern and options from the selection,
 * then from the arguments. Typed text goes into the state's pattern; the observer then runs
 * on_state_changed, which refreshes the inputs and may search again from the start point. Hiding
 * sets a null target, which unlinks the state and drops the buffer listener.
 */
#include "app/find/find_panel_model.h"

#include <utility>

#include "app/find/find_state.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "core/utf_conversions.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/uregex/escape_regex.h"
#include "tandril/text/view/find_and_select.h"
#include "tandril/text/view/scrolling.h"
#include "ui/observe/change_batch.h"

namespace {

struct panel_names {
    char const* name;
    char const* pattern_element;
    char const* replacement_element;
};

// Indexed by find_panel_type, so the rows must keep the order of that enum.
panel_names const names[] = {
    {"find", "find:input", nullptr},
    {"incremental_find", "incremental_find:input", nullptr},
    {"replace", "replace:input:find", "replace:input:replace"},
};

// The caret of the last selection region, 0 without one.
int64_t caret_of(TextBufferView const* view) {
    if (!view || view->selection().empty()) return 0;
    return view->selection().regions().back().b;
}

// Whether "auto_find_in_selection" applies to a panel of that type: a
// string names the panels, anything else is read as a bool.
bool auto_in_selection(settings const& layer, int type) {
    value const* v = layer.get("auto_find_in_selection");
    if (v && v->kind() == vkSTRING) {
        // "find_only" also covers the incremental panel. A string other than these two gives false
        // and is not tried as a bool.
        if (v->as_string() == "find_only") return type != find_panel_replace;
        if (v->as_string() == "replace_only") return type == find_panel_replace;
        return false;
    }
    return bool_setting(layer, "auto_find_in_selection", false);
}

}  // namespace

find_panel_model::find_panel_model(int type, SP<find_state> state, SP<settings> global_settings)
    : type_(type), state_(std::move(state)), settings_(std::move(global_settings)) {
    observer_.set_callback([this] { on_state_changed(); });
    observer_.observe(&state_->pattern);
    if (type_ == find_panel_replace) observer_.observe(&state_->replace_pattern);
    observe_find_options(observer_, state_->options, false);
    // The incremental panel skips the settings, so both of its close flags keep their initial
    // true.
    if (type_ != find_panel_incremental) {
        read_all_buttons();
        settings_->add_on_change(this, [this] { read_all_buttons(); });
    }
}

find_panel_model::~find_panel_model() {
    // Both listeners capture this, so they have to be removed before the model is gone.
    if (target_ && target_->current_view()) target_->current_view()->buffer->remove_listeners(this);
    settings_->clear_on_change(this);
}

char const* find_panel_model::name_of(int type) { return names[type].name; }

char const* find_panel_model::name() const { return names[type_].name; }

char const* find_panel_model::pattern_element() const { return names[type_].pattern_element; }

char const* find_panel_model::replacement_element() const { return names[type_].replacement_element; }

void find_panel_model::on_state_changed() {
    if (on_inputs_stale) on_inputs_stale();
    // The find and replace panels search while typing only if the highlight option is on. Without
    // the focus check, a pattern set from elsewhere, say from the find clipboard, would move the
    // target's selection.
    if (shown && input_focused && (type_ == find_panel_incremental || state_->options.is(find_options::highlight)))
        incremental_find();
}

void find_panel_model::incremental_find() {
    TextBufferView* view = target_ ? target_->current_view().get() : nullptr;
    if (!view || view->buffer->size() > incremental_find_limit) return;
    std::u32string const& text = state_->pattern.current();
    if (!text.empty()) {
        // The search begins at the fixed start point, not at the current match, so going from "a"
        // to "ab" can still land on the match already selected.
        bool const found = find_and_select_from(*view, state_->search_area(), text, start_point_,
                                                state_->options.is(find_options::select_text), state_->search_flags());
        view->find_matches_selection = found;
        return;
    }
    view->edit_selection() = SelectionSet(SelectionRegion(start_point_, start_point_));
    show_point(*view, start_point_, show_animated);
}

void find_panel_model::activate(tandril_text_control* target, value const& args) {
    set_target(target);
    state_->sync_options();
    state_->fetch_find_clipboard();
    TextBufferView* view = target_ ? target_->current_view().get() : nullptr;
    // Read again here because set_target returns early when the target is unchanged.
    start_point_ = caret_of(view);
    std::u32string text = type_ == find_panel_incremental ? std::u32string() : state_->pattern.current();
    change_batch batch;
    if (view && !view->selection().empty()) {
        settings const& in_force = *view->get_settings();
        SelectionRegion const last = view->selection().regions().back();
        SelectionRegion const span(last.begin(), last.end());
        bool const multi_line = view->buffer->count_line_breaks(span) > 0;
        // Only the last region counts. If it spans a line break it can become the search area; if
        // it lies within one line it can become the pattern, escaped under regex so that it
        // matches literally.
        batch.set(state_->options[find_options::in_selection], auto_in_selection(in_force, type_) && multi_line);
        if (bool_setting(in_force, "find_selected_text", true) && !multi_line && !span.empty()) {
            text = view->buffer->substr(span);
            if (state_->options.is(find_options::regex) && bool_setting(in_force, "regex_auto_escape", true))
                text = escape_regex(u32substring(text));
        }
    }
    batch.set(state_->options[find_options::select_text], true);
    batch.set(state_->pattern, std::move(text));
    // Fired before the arguments are applied, so that a pattern or option given in them wins over
    // what the selection supplied.
    batch.fire();
    apply_args(args);
}

void find_panel_model::apply_args(value const& args) {
    state_->options.load(args);
    if (args.kind() != vkOBJECT) return;
    value_map const& members = args.as_object();
    auto const found = members.find("pattern");
    if (found != members.end() && found->second.kind() == vkSTRING)
        state_->pattern.set(convert_utf8_to_utf32(found->second.as_string()), false);
    auto const replacement = members.find("replace_pattern");
    if (type_ == find_panel_replace && replacement != members.end() && replacement->second.kind() == vkSTRING)
        state_->replace_pattern.set(convert_utf8_to_utf32(replacement->second.as_string()), false);
}

void find_panel_model::reactivate(value const& args) {
    if (type_ != find_panel_incremental) {
        activate(target_.get(), args);
        return;
    }
    // With the callback in place, a new pattern would first search from the start point; find_next
    // below is meant to be the only search.
    observer_.clear_callback();
    apply_args(args);
    observer_.set_callback([this] { on_state_changed(); });
    state_->find_next();
}

void find_panel_model::set_target(tandril_text_control* target) {
    if (target == target_.get()) return;
    // This has to happen while target_ still names the old control, or its buffer would keep a
    // listener pointing here.
    if (target_ && target_->current_view()) target_->current_view()->buffer->remove_listeners(this);
    state_->attach(target, true);
    target_ = SP<tandril_text_control>(target);
    // The start point first: turning in selection off may search from it.
    TextBufferView* view = target_ ? target_->current_view().get() : nullptr;
    start_point_ = caret_of(view);
    if (view) view->buffer->add_modified_listener(this, [this] { follow_caret(); });
    // The search area belongs to one target's selection, so a new target starts without it;
    // activate may turn it on afterwards.
    state_->options[find_options::in_selection].set(false, false);
}

// Runs on buffer edits, not on selection changes. If it followed the selection, each match found
// while typing would become the next start point.
void find_panel_model::follow_caret() {
    TextBufferView* view = target_ ? target_->current_view().get() : nullptr;
    if (view && !view->selection().empty()) start_point_ = caret_of(view);
}

void find_panel_model::on_cancel() {
    // The find and replace panels leave the selection where the last search put it.
    if (type_ != find_panel_incremental || !target_ || !input_focused) return;
    TextBufferView* view = target_->current_view().get();
    if (!view) return;
    view->edit_selection() = SelectionSet(SelectionRegion(start_point_, start_point_));
    show_point(*view, start_point_, show_animated);
}

void find_panel_model::on_window_focus() { state_->fetch_find_clipboard(); }

void find_panel_model::on_focus_gained() {
    state_->fetch_find_clipboard();
    // set_pattern_text changes whole word and reverse in active_options alone; this puts the
    // panel's own toggles back in force.
    state_->sync_options();
}

void find_panel_model::pattern_input_changed(std::u32string const& text) {
    // Edits made to a hidden panel's input do not reach the state.
    if (shown) state_->pattern.set(text, false);
}

void find_panel_model::replacement_input_changed(std::u32string const& text) {
    if (shown) state_->replace_pattern.set(text, false);
}

void find_panel_model::read_all_buttons() {
    close_after_replace_all_ = bool_setting(*settings_, "close_find_after_replace_all", true);
    close_after_find_all_ = bool_setting(*settings_, "close_find_after_find_all", true);
}

// Built from the same flag that press_find_all returns, so the command string and the button agree
// until the settings are next read.
std::string find_panel_model::find_all_command() const {
    return close_after_find_all_ ? "find_all {\"close_panel\": true}" : "find_all {\"close_panel\": false}";
}

std::string find_panel_model::replace_all_command() const {
    return close_after_replace_all_ ? "replace_all {\"close_panel\": true}" : "replace_all {\"close_panel\": false}";
}

bool find_panel_model::press_find_all() {
    state_->find_all();
    return close_after_find_all_;
}

bool find_panel_model::press_replace_all() {
    state_->replace_all();
    return close_after_replace_all_;
}
