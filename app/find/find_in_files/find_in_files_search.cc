/*
 * Runs a window's searches through files and prepares the view that receives their text. Finding
 * and replacing both settle what happens to the search already running, build a spec, hand its
 * ownership to a handler, record its raw pointer in the shared slot `running_`, and start it.
 * Cancelling raises the spec's flag and empties the slot; a search that ends by itself empties it
 * through its handler's callback. Finding also numbers its view with an output tag, which the next
 * call compares with the running search's id.
 */
#include "app/find/find_in_files/find_in_files_search.h"

#include "app/find/find_in_files/find_results_sink.h"
#include "app/find/find_in_files/window_replace.h"
#include "app/find/find_in_files/window_search_locations.h"
#include "app/window/app_window.h"
#include "app/window/edit_window.h"
#include "app/window/panels/output_panel.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list.h"
#include "core/settings.h"
#include "file_search/replace_results_handler.h"
#include "file_search/search_files.h"
#include "file_search/textual_results_handler.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"

namespace {

// The search a callback belongs to is forgotten if it is still the one
// remembered.
std::function<void(search_spec const&)> forget_when_done(std::shared_ptr<search_spec*> const& running) {
    // The slot is captured by value, so it stays alive for a search that ends after its owner is
    // gone. The comparison matters when search A was replaced by B: A's late end must not clear
    // the slot that now points to B.
    return [running](search_spec const& spec) {
        if (*running == &spec) *running = nullptr;
    };
}

}  // namespace

find_in_files_search::find_in_files_search(app_window& window)
    : window_(window), running_(std::make_shared<search_spec*>(nullptr)),
      replace_(std::make_shared<window_replace>(window)) {}

find_in_files_search::~find_in_files_search() { cancel_search(); }

void find_in_files_search::cancel_search() {
    // This only raises a flag and does not wait. The pointer is dropped at once because the
    // handler owns the spec, which may be freed any time after the search ends.
    if (search_spec* const spec = *running_) spec->cancelled.store(true);
    *running_ = nullptr;
}

void find_in_files_search::cancel_superseded_search(bool use_buffer) {
    search_spec* const running = *running_;
    if (!running) return;
    bool results_open = false;
    for (SP<sheet> const& s : window_.sheet_list()->all_sheets()) results_open = results_open || is_find_results_sheet(s.get());
    bool in_panel = false;
    if (output_panel* const panel = results_panel()) {
        value const* const tag = panel->output_view()->current_view()->get_settings()->get("output_tag");
        // With the panel's tag at 3, only a running search with id 3 counts as writing there. A
        // panel without a numeric tag matches none.
        in_panel = tag && tag->is_number() && tag->as_int() == running->id;
    }
    if (!use_buffer || in_panel || results_open) cancel_search();
}

// Null when the window has no such panel or it is of another kind. The panel is created as
// "find_results" but looked up with the "output." prefix.
output_panel* find_in_files_search::results_panel() const {
    return dynamic_cast<output_panel*>(window_.find_panel("output.find_results"));
}

SP<TextBufferView> find_in_files_search::results_sheet_view() {
    text_sheet* results = nullptr;
    for (SP<sheet> const& s : window_.sheet_list()->all_sheets()) {
        if (is_find_results_sheet(s.get())) {
            results = static_cast<text_sheet*>(s.get());
            break;
        }
    }
    if (results) {
        TextBuffer& buffer = *results->buffer();
        buffer.begin_edit("");
        buffer.insert(buffer.size(), U"\n\n", true, false);
        buffer.end_edit(results->view().get(), false, false);
        // The caret goes between the two newlines just added: a text of 100 characters grows to
        // 102, and the caret stands at 101.
        results->view()->edit_selection() = SelectionSet(SelectionRegion(buffer.size() - 1, buffer.size() - 1));
        window_.sheet_list()->select_sheet(results, false);
        if (edit_window* const edit = window_.as_edit_window()) edit->focus_sheet(results);
        return results->view();
    }
    edit_window* const edit = window_.as_edit_window();
    sheet* made = edit ? edit->new_file(-1, 0, substring(find_results_syntax)) : window_.new_file(-1, 0);
    results = dynamic_cast<text_sheet*>(made);
    if (!results) return nullptr;
    results->buffer()->set_scratch(true);
    results->set_name(substring("Find Results"));
    // Held weakly, since the sheet can outlive this object; once the slot is gone, closing the
    // sheet has nothing to cancel.
    std::weak_ptr<search_spec*> const running = running_;
    results->add_on_close([running] {
        if (std::shared_ptr<search_spec*> const held = running.lock()) {
            if (*held) (*held)->cancelled.store(true);
            *held = nullptr;
        }
    });
    SP<settings> const view_settings = results->view()->get_settings();
    view_settings->set("scroll_past_end", value::make_bool(true));
    view_settings->set("detect_indentation", value::make_bool(false));
    view_settings->notify_changed();
    return results->view();
}

SP<TextBufferView> find_in_files_search::results_view(bool use_buffer, int32_t* tag) {
    SP<TextBufferView> view;
    if (use_buffer) {
        view = results_sheet_view();
    } else if (output_panel* const panel = window_.create_output_panel("find_results", false)) {
        panel->output_view()->assign_syntax(substring(find_results_syntax), true);
        view = panel->output_view()->current_view();
    }
    if (!view) return nullptr;
    SP<settings> const view_settings = view->get_settings();
    // Tags count up per view: none gives 1, and 4 gives 5.
    value const* const previous = view_settings->get("output_tag");
    *tag = static_cast<int32_t>(previous && previous->is_number() ? previous->as_int() + 1 : 1);
    view_settings->set("line_numbers", value::make_bool(false));
    view_settings->set("output_tag", value::make_int(*tag));
    // A line such as "src/a.cc:" yields "src/a.cc"; the line pattern below needs a leading space,
    // so "   12: int x" yields 12.
    view_settings->set("result_file_regex", value("^([^ \t].*):$"));
    view_settings->set("result_line_regex", value("^ +([0-9]+):"));
    view_settings->set("result_base_dir", value(""));
    view_settings->notify_changed();
    return view;
}

void find_in_files_search::show_results(bool use_buffer) {
    if (use_buffer) {
        // Its results open from it, and the bottom panel closes.
        for (SP<sheet> const& s : window_.sheet_list()->all_sheets()) {
            if (is_find_results_sheet(s.get())) {
                auto* const results = static_cast<text_sheet*>(s.get());
                window_.set_active_view(results->text_control(), results);
                break;
            }
        }
        window_.hide_panel(false);
        return;
    }
    output_panel* const panel = results_panel();
    if (!panel) return;
    // Emptied, highlights too, and made the window's result view.
    panel->reset(nullptr);
    panel->output_view()->current_view()->buffer->read_only = true;
    window_.show_panel("output.find_results", value());
    // Gives the keyboard back to the text being edited. With no active sheet, or one that isn't
    // text, the focus is left alone.
    if (auto* const active = dynamic_cast<text_sheet*>(window_.sheet_list()->active_sheet()))
        active->container_control()->focus(nullptr);
}

void find_in_files_search::find_all(search_request const& request, search_settings const& settings,
                                    bool suppress_errors, bool use_buffer) {
    // Must precede results_view, which raises the panel's tag and may open a results sheet, both
    // of which this check reads.
    cancel_superseded_search(use_buffer);
    std::unique_ptr<search_spec> spec = build_search_spec(request, settings, window_search_locations(window_));
    int32_t tag = 0;
    SP<TextBufferView> const view = results_view(use_buffer, &tag);
    if (!view) return;
    spec->id = tag;
    search_spec* const s = spec.get();
    s->handler = new textual_results_handler(make_find_results_sink(view), forget_when_done(running_),
                                             std::move(spec), suppress_errors);
    // Comes before the start because it empties the panel, which would otherwise wipe the first
    // results.
    show_results(use_buffer);
    *running_ = s;
    // The slot is filled first, so that a search ending at once still finds itself there and
    // clears it.
    start_search(s);
}

void find_in_files_search::replace_all(search_request const& request, search_settings const& settings,
                                       std::u32string replacement, bool use_buffer) {
    cancel_superseded_search(use_buffer);
    search_request replacing = request;
    replacing.replacing = true;
    std::unique_ptr<search_spec> spec = build_search_spec(replacing, settings, window_search_locations(window_));
    search_spec* const s = spec.get();
    s->handler = new replace_results_handler(std::move(replacement), replace_, forget_when_done(running_),
                                             std::move(spec));
    // Unlike finding, replacing lets no earlier search go on, not even one the check above spared.
    cancel_search();
    *running_ = s;
    start_search(s);
}
