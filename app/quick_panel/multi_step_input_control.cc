/*
 * Runs a command's input as a chain of steps, each rebuilt from scratch by show_step out of what
 * the model answers for the values chosen so far. Typing or moving previews a value through the
 * model; choosing goes through commit, which validates, confirms and shows the next step, until
 * the model has nothing more to ask and is run. The path, the chosen texts and the chips grow and
 * shrink together, one element per finished step. The last previewed path is one longer than the
 * path while a preview is open, which is how stepping back knows that something must be cancelled.
 */
#include "app/quick_panel/multi_step_input_control.h"

#include <algorithm>
#include <cmath>

#include "core/utf_conversions.h"
#include "html/control/html_control.h"
#include "html/popup/html_phantom.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "render/color_models.h"
#include "render/ui_scale.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/text_line_control.h"
#include "ui/commands/event_arguments.h"
#include "ui/filter/filter_label_control.h"
#include "ui/filter/measure_rows_width.h"
#include "ui/rows/table_control.h"
#include "ui/scroll/scroll_area_control.h"
#include "ui/theme/theme_values.h"

namespace {

bool is_return(int32_t key) { return key == key_codes::enter || key == key_codes::keypad_enter; }

// A display text up to its first tab: the part a row shows as its name.
std::string up_to_tab(substring text) {
    // "Save\tCtrl+S" gives "Save"; a text without a tab is returned whole.
    char const* tab = text.find('\t');
    return substring(text.begin, tab ? tab : text.end).str();
}

}  // namespace

multi_step_input_control::multi_step_input_control(std::shared_ptr<multi_step_input_data_source> model,
                                                   input_factory make_input, filter_state* state,
                                                   value const& initial, bool keep_selection)
    : model_(std::move(model)), make_input_(std::move(make_input)), state_(state) {
    spacing_ = to_device_pixels(4);
    // An initial string or number answers the first step at once. The step is still built first,
    // because choose needs to know whether there is a list, and the parent is told only about the
    // step that follows.
    if (initial.kind() == vkSTRING) {
        show_step(false, keep_selection);
        substring text;
        initial.copy_to(&text);
        // A text step takes the string as its value. In a list step the row -1 is clamped to the
        // first row.
        choose(text.str(), -1, 0);
    } else if (initial.kind() == vkINT) {
        show_step(false, keep_selection);
        choose(std::string(), static_cast<int>(initial.as_int()), 0);
    } else {
        show_step(true, keep_selection);
    }
}

multi_step_input_control::~multi_step_input_control() {
    // The table and the input are reference counted and may outlive this object, while the handler
    // and the listener hold plain pointers to it.
    if (table_) table_->set_handler(nullptr);
    if (input_) input_->current_view()->buffer->remove_listeners(this);
}

std::string multi_step_input_control::input_text() const {
    return input_ ? input_->current_view()->buffer->text_utf8() : std::string();
}

// Replaces the whole step: the old controls are detached, the model fills a new step for the
// current path, and the controls are built again. It can recurse through commit or go_back when a
// step answers itself, so the members must be consistent before either is called.
void multi_step_input_control::show_step(bool notify, bool keep_selection) {
    for (control* c : {static_cast<control*>(input_frame_.get()), static_cast<control*>(list_area_.get()),
                       static_cast<control*>(preview_.get())}) {
        if (c && c->parent() == this) remove_child(c);
    }
    // Must happen before the pointers are dropped below, since an old buffer still held elsewhere
    // would otherwise call into this object.
    if (table_) table_->set_handler(nullptr);
    if (input_) input_->current_view()->buffer->remove_listeners(this);
    user_moved_ = false;
    input_frame_ = nullptr;
    list_area_ = nullptr;
    input_ = nullptr;
    preview_ = nullptr;
    table_ = nullptr;
    values_ = nullptr;
    // Emptied so that the first preview of the new step reaches the model even if its path equals
    // the last one shown.
    previewed_.clear();

    auto arena = std::make_unique<memory_arena>(4096);
    input_step step;
    multi_step_input_data_source::populate_result const result = model_->populate(path_, &step, arena.get());
    // An index past the end counts as no choice.
    if (step.selected_index >= static_cast<int>(step.items.size())) step.selected_index = -1;
    value const preset = model_->preset_value(path_);

    if (result == multi_step_input_data_source::went_back) {
        // One value is dropped here and go_back drops another: with two values chosen, the path
        // becomes empty and the first step is shown again.
        pop_step();
        go_back();
        return;
    }
    if (result == multi_step_input_data_source::nothing_to_ask) {
        // The results are moved out and the members cleared before the run, so nothing of this
        // object is needed once the model has started.
        std::vector<std::string> texts = std::move(chosen_texts_);
        input_path path = std::move(path_);
        chosen_texts_.clear();
        path_.clear();
        chips_.clear();
        // The model may close the control and with it this object.
        std::shared_ptr<multi_step_input_data_source> const model = model_;
        model->run(substring(texts.empty() ? std::string() : texts.front()), path);
        return;
    }
    if (!preset.is_null()) {
        // A preset value is committed without asking, unless the user is coming back. Committing
        // it then would lead straight forward again, so the step is shown with an empty input
        // instead.
        if (!went_back_) {
            std::string const chip = model_->describe_value(preset, substring(step.initial_text));
            commit(step.initial_text, preset, chip, false, 0);
            if (notify && parent()) parent()->child_size_changed(this);
            return;
        }
        step.initial_text.clear();
    }

    went_back_ = false;
    input_ = make_input_();
    input_frame_ = create_text_line_control(input_);
    // Only the first step remembers what was typed last time, and a starting text from the model
    // takes precedence.
    if (step.initial_text.empty() && path_.empty() && state_) step.initial_text = state_->last_filter;
    TextBuffer* buffer = input_->current_view()->buffer.get();
    if (!step.initial_text.empty()) {
        // Inserted before the modified listener is added, so that filling in the text does not
        // start a refilter while the step is half built.
        buffer->insert(0, convert_utf8_to_utf32(substring(step.initial_text)), true, true);
        if (!keep_selection) {
            if (step.selection_begin != step.selection_end) {
                // The step gives byte offsets and the buffer counts characters, so the text before
                // each end is converted and measured. In "né x" byte 3 is character 2, because "é"
                // takes two bytes.
                std::u32string const before = convert_utf8_to_utf32(
                    substring(step.initial_text.data(), step.initial_text.data() + step.selection_begin));
                std::u32string const through = convert_utf8_to_utf32(
                    substring(step.initial_text.data(), step.initial_text.data() + step.selection_end));
                SelectionSet& selection = input_->current_view()->edit_selection();
                selection.clear();
                selection.add(SelectionRegion(int64_t(before.size()), int64_t(through.size())));
            } else {
                input_->run_command("select_all", value(), nullptr);
            }
        }
    }
    add_chips();
    input_->set_placeholder(step.placeholder);

    preview_ = SP<html_control>(new html_control);
    style_preview();
    // The same listener serves both kinds of step: with a list the text narrows the rows, without
    // one the text itself is the value to preview.
    buffer->add_modified_listener(this, [this] {
        if (values_)
            refilter();
        else
            preview_value(value(input_text()));
    });

    if (result == multi_step_input_data_source::list_step) {
        // A list with nothing in it cannot be answered, so null is committed in its place, without
        // validation, and the next step follows.
        if (step.items.empty()) {
            commit(std::string(), value(), "null", true, 0);
            return;
        }
        std::vector<filter_entry> items = step.items;
        values_ = SP<value_filter_source>(new value_filter_source(model_.get(), path_, std::move(items),
                                                                  std::move(step.details), std::move(arena),
                                                                  substring("quick_panel")));
        set_theme_class(values_->entry_count() > 0 && step.details.has_kind_info
                            ? "overlay_control command_palette kind_info"
                            : "overlay_control command_palette");
        table_ = SP<table_control>(new table_control(values_, "quick_panel", "mini_quick_panel_row", false));
        table_->set_handler(this);
        table_->set_min_visible_rows(1.5);
        list_area_ = SP<scroll_area_control>(new scroll_area_control(table_.get(), table_.get()));
        // Done before the parent hears of the change, since the preferred width depends on the
        // widest row.
        measure_rows();
        add_child(input_frame_.get());
        add_child(list_area_.get());
        add_child(preview_.get());
        // Applies the starting text, so the row looked up next is a position in the filtered list
        // and not in the full one.
        refilter();
        int const row = step.selected_index >= 0 ? values_->row_of_entry(step.selected_index) : 0;
        values_->select_row_internal(row, 0);
        preview_row(row);
    } else {
        add_child(input_frame_.get());
        add_child(preview_.get());
        preview_value(value(input_text()));
    }
    input_->focus(nullptr);
    set_needs_layout();
    if (notify && parent()) parent()->child_size_changed(this);
}

// Shows the answers given so far in front of the text. Each step has a new buffer, so the chips
// are added again from their stored HTML. They are phantoms at position 0 and not part of the
// text, which leaves an input with chips alone empty for Backspace.
void multi_step_input_control::add_chips() {
    TextBuffer* buffer = input_->current_view()->buffer.get();
    tandril_text_control* text = input_.get();
    for (std::string const& html : chips_) {
        // A value without a description keeps its place in the list but gets no chip.
        if (html.empty()) continue;
        // The chip's background lies between the input's own background
        // and its text colour.
        auto style = [text] {
            ViewStyle const& view_style = text->current_view()->style;
            color const background = color::from_rgba32(view_style.background_color());
            html_stylesheet sheet;
            sheet.css = "body { border-radius: 4px; padding: 0px 4px; background-color: " +
                        color_text(blend(0.85f, background, view_style.globals.foreground).to_rgba32()) + " }" +
                        view_style.globals.phantom_css;
            return sheet;
        };
        SP<html_phantom> chip(new html_phantom(html, html_content_markup, style, nullptr));
        chip->set_insets({0, 0, 4, 0});
        buffer->add_phantom(0, SelectionRegion(0, 0), chip, 4);
    }
}

// Gives the HTML preview the font size and colour that the theme sets for a label of the preview
// class. A probe label is put into the control tree just long enough to be styled by its place
// there, then removed.
void multi_step_input_control::style_preview() {
    SP<filter_label_control> probe(new filter_label_control(true, false));
    probe->set_theme_class(substring("quick_panel_label preview"));
    add_child(probe.get());
    html_stylesheet sheet;
    sheet.css = "html {background-color: #00000000; font-size: " +
                std::to_string(static_cast<int>(std::lround(probe->font_size()))) +
                "px; color: " + color_text(probe->fg().rgba) + "; }";
    remove_child(probe.get());
    if (theme* t = current_theme()) sheet.font_flags = t->font_options();
    preview_->set_stylesheet(sheet);
}

void multi_step_input_control::measure_rows() {
    if (!values_) return;
    // The width only grows, so the panel does not become narrower when a later step has shorter
    // rows.
    widest_rows_ = std::max(widest_rows_, measure_rows_width(*values_, current_theme(), false,
                                                             substring("mini_quick_panel_row"),
                                                             substring("quick_panel_label")));
}

void multi_step_input_control::on_theme_changed() {
    themed_container_control::on_theme_changed();
    measure_rows();
}

// Narrows the rows to the typed text and picks the row to select: the entry the user moved to
// while it is still listed, else at the first step one chosen from the history, else the first
// row.
void multi_step_input_control::refilter() {
    std::string const text = input_text();
    // Unchanged text with a row selected needs no work, and filtering again could replace that
    // selection.
    if (text == values_->filter_text() && values_->selected_row() >= 0) return;
    int const selected = values_->selected_row();
    // The entry is kept and not the row, as filtering renumbers the rows.
    int const kept = user_moved_ && selected >= 0 ? values_->entry_of_row(selected) : -1;
    values_->set_filter(substring(text));
    int row = kept >= 0 ? values_->row_of_entry(kept) : -1;
    if (row < 0) {
        // The moved-to entry has been filtered out, so later typing follows the ranking again
        // until the next move.
        user_moved_ = false;
        if (path_.empty() && state_)
            row = row_from_history(values_->current_ranking(), state_->selected_items);
        else
            row = values_->row_count() > 0 ? 0 : -1;
    }
    values_->select_row_internal(row, 0);
    preview_row(row);
}

void multi_step_input_control::preview_row(int row) {
    if (!values_) return;
    // With no row selected the first one is previewed, the same row that Enter would choose,
    // because choose_entry clamps -1 to 0.
    if (row < 0 && values_->row_count() > 0) row = 0;
    if (row < 0 || row >= values_->row_count()) {
        // An empty list previews null in place of a row's value.
        preview_value(value());
        return;
    }
    int const entry = values_->entry_of_row(row);
    preview_value(model_->row_value(path_, entry));
}

// Asks the model to preview the path with this value at its end and shows the HTML it returns. The
// path is remembered, so that a repeated value costs nothing and an open preview can be cancelled
// later.
void multi_step_input_control::preview_value(value v) {
    input_path p = path_;
    p.push_back(std::move(v));
    if (p == previewed_) return;
    // Stored before the model is called, so a call back in here with the same value returns at
    // once.
    previewed_ = p;
    input_preview const shown = model_->preview(p);
    if (!preview_) return;
    preview_->set_html(shown.html, shown.flag ? html_content_plain_text : html_content_markup);
    bool const visible = !shown.html.empty();
    // The parent is told only when the preview appears or disappears; new HTML in a visible
    // preview does not pass through here.
    if (visible != preview_->visible()) {
        preview_->set_visible(visible);
        set_needs_layout();
        if (parent()) parent()->child_size_changed(this);
    }
}

void multi_step_input_control::choose(std::string const& text, int row, uint32_t modifiers) {
    choose_entry(text, row, modifiers, false);
}

// Turns the input into a value and commits it. Without a list the text is the value; with one the
// row is looked up and the model gives its value. An empty list leaves the step open.
void multi_step_input_control::choose_entry(std::string const& text, int row, uint32_t modifiers,
                                            bool record_empty_text) {
    if (!values_) {
        value chosen(text);
        std::string const chip = model_->describe_value(chosen, substring(text));
        commit(text, std::move(chosen), chip, false, modifiers);
        return;
    }
    if (values_->row_count() == 0) return;
    int const entry = values_->entry_of_row(std::clamp(row, 0, values_->row_count() - 1));
    std::string const shown = up_to_tab(values_->entry_display_text(entry));
    // Only the first step is recorded in the history. A click also records a choice made with
    // nothing typed, while Enter on an empty input leaves the history as it was.
    if (path_.empty() && state_ && (record_empty_text || !text.empty())) {
        // Pairs what was typed with the name picked: "sv" and a row showing "Save\tCtrl+S" store
        // "Save" under "sv".
        state_->selected_items.add(text, shown);
        state_->last_filter = text;
    }
    value chosen = model_->row_value(path_, entry);
    std::string const chip = model_->describe_value(chosen, substring(shown));
    commit(text, std::move(chosen), chip, false, modifiers);
}

// Adds the answer to the path, lets the model refuse it, and otherwise confirms it and moves to
// the next step.
void multi_step_input_control::commit(std::string const& text, value chosen, std::string const& chip,
                                      bool skip_validation, uint32_t modifiers) {
    // Added before validation because the model judges the whole path with the new value in it.
    chosen_texts_.push_back(text);
    path_.push_back(std::move(chosen));
    // The first chip gets the id of the command and later ones that of an input, so styles can
    // tell them apart. The description is escaped, so "a<b" shows as typed and is not read as
    // markup.
    chips_.push_back(chip.empty() ? std::string()
                                  : std::string(chips_.empty() ? "<body id=command-palette-command>"
                                                               : "<body id=command-palette-input>") +
                                        html_escape(substring(chip)) + "</body>");
    value event_args;
    event_args.set_object();
    add_modifier_keys(&event_args, modifiers);
    if (!skip_validation && !model_->validate(path_, substring(text))) {
        // A refused value is taken off all three lists again; the step's controls stay as they are
        // for another try.
        chosen_texts_.pop_back();
        path_.pop_back();
        chips_.pop_back();
        return;
    }
    // The model sees a preview of a path before its confirmation, also when the value chosen was
    // not the one last previewed.
    if (path_ != previewed_) model_->preview(path_);
    model_->confirm(path_, substring(text));
    show_step(true, false);
}

// Removes the last answer without showing anything. With one value chosen and a second being
// previewed, the lengths are 1 and 2, so that preview is cancelled before the value goes.
void multi_step_input_control::pop_step() {
    if (path_.empty()) return;
    if (path_.size() < previewed_.size()) {
        model_->cancel(previewed_);
        previewed_.clear();
    }
    chosen_texts_.pop_back();
    path_.pop_back();
    chips_.pop_back();
}

void multi_step_input_control::go_back() {
    if (path_.empty()) return;
    // Set before the step is shown, where it stops a preset value from being committed again; it
    // stays set until a step is really displayed.
    went_back_ = true;
    pop_step();
    show_step(true, false);
}

// Takes everything back from the newest to the oldest: the open preview first, then for answers A
// and B the path A, B and after it A alone.
void multi_step_input_control::cancel_all() {
    if (path_.size() < previewed_.size()) model_->cancel(previewed_);
    previewed_.clear();
    while (!path_.empty()) {
        model_->cancel(path_);
        path_.pop_back();
        chosen_texts_.pop_back();
        chips_.pop_back();
    }
    // After a cancel the next use of this state starts with an empty first input.
    if (state_) state_->last_filter.clear();
}

// Takes Enter and, in an empty input, Backspace before the text control sees them. The release is
// consumed as well as the press, but only the press acts.
bool multi_step_input_control::pre_handle_input(input_event const& event) {
    if (event.kind != input_event_kind::key || !input_ || !input_->is_in_focus_chain()) return false;
    int32_t const key = event.data.key.key;
    if (key == key_codes::backspace) {
        // While there is text left, Backspace belongs to the input and deletes from it.
        if (input_->current_view()->buffer->size() != 0) return false;
        if (event.data.key.pressed) go_back();
        return true;
    }
    if (!is_return(key)) return false;
    if (event.data.key.pressed) {
        // Choosing may run the command and close this control, so a reference is held until the
        // call has returned.
        SP<multi_step_input_control> keep(this);
        choose(input_text(), values_ ? values_->selected_row() : -1, event.data.key.modifiers);
    }
    return true;
}

void multi_step_input_control::press_enter() {
    SP<multi_step_input_control> keep(this);
    choose(input_text(), values_ ? values_->selected_row() : -1, 0);
}

void multi_step_input_control::move_selection(bool forward) {
    if (!values_) return;
    values_->move_selection(forward ? 1 : -1, false, true);
    // From here on typing keeps this entry selected for as long as it matches.
    user_moved_ = true;
    preview_row(values_->selected_row());
}

double multi_step_input_control::row_height() const { return table_ ? table_->row_height() : 0; }

double multi_step_input_control::header_height() const {
    rect const m = content_margin();
    double const input = input_frame_ ? input_frame_->size_constraints(frame().x1 - frame().x0, 0).minimum.y : 0;
    return input + m.y0 + m.y1 + spacing_;
}

void multi_step_input_control::set_spacing(double logical) {
    // Compared in device pixels, so setting an equal value again causes no new layout.
    double const device = to_device_pixels(logical);
    if (device == spacing_) return;
    spacing_ = device;
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}

void multi_step_input_control::collect_focus_chain(std::vector<SP<control>>* out) {
    // The table stands before the children, so that its commands are found
    // when the input's are not.
    out->emplace_back(this);
    if (table_) out->push_back(table_);
    if (control* child = focused_child()) child->collect_focus_chain(out);
}

void multi_step_input_control::child_size_changed(control*) {
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}

// The input and a visible preview count in full towards the minimum height; only the list can
// shrink. With no margins, input 30, spacing 4, preview 40 and a list of 30 to 200, the minimum is
// 108 and the preferred height 278.
size_constraints_answer multi_step_input_control::size_constraints(double available_width,
                                                                   double available_height) {
    rect const m = content_margin();
    size_constraints_answer answer;
    double row_padding = 0;
    if (table_) {
        rect const p = table_->row_padding();
        row_padding = p.x0 + p.x1;
    }
    answer.preferred.x = panel_width(available_width, widest_rows_, m.x0, m.x1, row_padding);
    answer.maximum.x = 1e9;
    double const width = answer.preferred.x - m.x0 - m.x1;
    double const input = input_frame_ ? input_frame_->size_constraints(width, available_height).minimum.y : 0;
    double height = m.y0 + input + m.y1;
    if (preview_ && preview_->visible()) height += spacing_ + preview_->size_constraints(width, 0).preferred.y;
    answer.minimum.y = answer.preferred.y = height;
    if (list_area_) {
        size_constraints_answer const list = list_area_->size_constraints(width, available_height);
        answer.minimum.y += spacing_ + list.minimum.y;
        answer.preferred.y += spacing_ + list.preferred.y;
    }
    answer.maximum.y = 1e9;
    return answer;
}

// Places the input at the top and the preview at the bottom, and leaves the space between to the
// list. In a height of 300 with input 30, preview 40 and spacing 4, the preview takes 260 to 300
// and the list 34 to 256.
void multi_step_input_control::layout() {
    rect const m = content_margin();
    rect const b = bounds();
    double const x0 = b.x0 + m.x0, x1 = std::max(x0, b.x1 - m.x1);
    double const top = b.y0 + m.y0, bottom = std::max(top, b.y1 - m.y1);
    double y = top;
    if (input_frame_) {
        double const h = input_frame_->size_constraints(x1 - x0, bottom - top).minimum.y;
        input_frame_->set_frame({x0, top, x1, top + h});
        y = top + h;
    }
    double end = bottom;
    if (preview_ && preview_->visible()) {
        double const h = preview_->size_constraints(x1 - x0, 0).preferred.y;
        preview_->set_frame({x0, std::max(y, bottom - h), x1, bottom});
        // When there is too little room the limits collapse onto each other instead of crossing,
        // so the list ends up with no height and never a negative one.
        end = std::max(y, bottom - h - spacing_);
    }
    if (list_area_) list_area_->set_frame({x0, std::min(end, y + spacing_), x1, end});
}

void multi_step_input_control::on_selection_changed(int) {
    if (values_) preview_row(values_->selected_row());
}

bool multi_step_input_control::on_row_event(int row, input_event const& event) {
    // Reacts to one kind of mouse event on an existing row; everything else is reported as not
    // handled.
    if (event.kind != input_event_kind::mouse_button || event.data.mouse_button.button != 1 ||
        event.data.mouse_button.clicks != 0 || !values_ || row < 0 || row >= values_->row_count()) {
        return false;
    }
    SP<multi_step_input_control> keep(this);
    // The clicked row is passed on directly, so the choice does not depend on which row was
    // selected.
    choose_entry(input_text(), row, event.data.mouse_button.modifiers, true);
    return true;
}
