/*
 * Drives one control's completion list from query to insertion. init() stores the carets as
 * regions and starts a query; its results reach on_results(), which turns the entries into a
 * source and a window and then has update_filter() narrow, select and preview. Later edits come in
 * through on_selection_modified(), which filters again and may call init() once more while the
 * window stays. Rows are indices into the source, and entry_of_row() turns them into indices into
 * the entries, so the two are replaced and dropped together. hide() ends the cycle by cancelling
 * the query and forgetting the rows.
 */
#include "tandril/text/view/auto_complete/auto_complete_handler.h"

#include <algorithm>
#include <utility>

#include "core/selection_history_store.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_complete/auto_complete_handler_rows.h"
#include "tandril/text/view/auto_complete/completion_ranking.h"
#include "platform/interfaces/input_event.h"
#include "tandril/text/view/auto_complete/auto_complete_phantom.h"
#include "tandril/text/view/auto_complete/auto_complete_window.h"
#include "tandril/text/view/auto_complete/completion_commit.h"
#include "tandril/text/view/auto_complete/completion_sources.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/scrolling.h"
#include "ui/commands/command.h"

namespace {

bool is_word_character(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c > 127;
}

// Ends a token: white space and brackets.
bool ends_token(char32_t c) {
    switch (c) {
    case 0: case '\t': case '\n': case ' ': case '(': case ')': case '[': case ']': case '{': case '}': return true;
    default: return false;
    }
}

// The characters after which mini mode may preview a completion.
bool allows_preview_after(char32_t c) {
    switch (c) {
    case 0: case '\t': case '\n': case ' ': case ')': case ',': case ';': case ']': case '}': return true;
    default: return false;
    }
}

// Outside the buffer this gives 0, which both ends_token() and allows_preview_after() accept, so
// scans to the right stop at the buffer's end without a bounds check of their own.
char32_t char_at(TextBuffer const& buffer, int64_t p) { return p >= 0 && p < buffer.size() ? buffer.char_at(p) : 0; }

// 0 for "none", 2 for "strict"; a missing setting, one that is not a string or any other text
// gives 1.
int preserve_order_mode(TextBufferView const& view) {
    value const* v = view.get_settings()->get("auto_complete_preserve_order");
    if (!v || v->kind() != vkSTRING) return 1;
    if (v->as_string() == "none") return 0;
    if (v->as_string() == "strict") return 2;
    return 1;
}

SelectionSet& auto_complete_regions(TextBufferView& view) { return view.regions()[region_key_auto_complete].regions; }

}  // namespace

// The address of a function's static is unique in the process and stays the same, so it serves as
// a key that no other object's address can equal.
uint64_t auto_complete_phantom_key() {
    static char const key = 0;
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&key));
}

SelectionRegion word_prefix_region(TextBufferView const& view, int64_t p) {
    TextBuffer const& buffer = *view.buffer;
    int64_t a = p;
    // With "don't" and p = 5, the walk passes 't', then the apostrophe because 'n' and 't' stand
    // on either side, and ends at 0. With "don'" at the end of the buffer and p = 4, char_at()
    // gives 0 to the right of the apostrophe, so the prefix is empty.
    while (a > 0) {
        char32_t const before = buffer.char_at(a - 1);
        if (is_word_character(before)) {
            --a;
            continue;
        }
        // An apostrophe joins two words, as in contractions.
        if (before == '\'' && a >= 2 && is_word_character(buffer.char_at(a - 2)) &&
            is_word_character(char_at(buffer, a))) {
            --a;
            continue;
        }
        break;
    }
    return SelectionRegion(a, p);
}

auto_complete_handler::auto_complete_handler(text_control_interface* control, selection_history_store* history,
                                             SnippetManager const* snippets, completion_loader* completions,
                                             plugin_handler* plugins)
    : control(control),
      plugins(plugins),
      view(control->current_view()),
      history(history),
      snippets(snippets),
      completions(completions) {}

// A pending query's callback captures this, so it has to be cleared before the handler goes away.
auto_complete_handler::~auto_complete_handler() { hide(); }

// A window counts before a pending query: querying again while the list is built or open does not
// turn the state back to querying.
auto_complete_handler::list_state auto_complete_handler::state() const {
    if (window) return window->is_open() ? visible : built;
    return pending_query ? querying : idle;
}

void auto_complete_handler::set_lookups(completion_definition_lookup definition_lookup,
                                        completion_kind_lookup kind_lookup) {
    definitions = std::move(definition_lookup);
    kinds = std::move(kind_lookup);
}

// The lookups know symbols: they are asked only about words, without the
// punctuation a trigger may end in.
completion_definition_lookup auto_complete_handler::forward_definitions() {
    // An empty function is returned, not a lambda that finds nothing, so the receiver can tell
    // that there is no lookup. The lambda captures this and reads the member when called, so it
    // must not be called after the handler is gone.
    if (!definitions) return completion_definition_lookup();
    return [this](substring trigger, uint8_t origin) {
        if (!is_word_origin(origin)) return completion_definitions();
        return definitions(trigger_for_lookup(trigger.str()), origin);
    };
}

completion_kind_lookup auto_complete_handler::forward_kinds() {
    if (!kinds) return completion_kind_lookup();
    return [this](substring trigger, uint8_t origin) {
        return is_word_origin(origin) ? kinds(trigger_for_lookup(trigger.str()), origin) : completion_kind();
    };
}

// Clearing the callback also destroys init's callback held inside it, so the caller of an
// abandoned init() is never told a result.
void auto_complete_handler::abandon_query() {
    if (!pending_query) return;
    pending_query->callback = nullptr;
    pending_query->cancelled.store(1);
    pending_query = SP<completion_query>();
}

void auto_complete_handler::erase_preview_phantoms() { view->buffer->erase_phantoms(auto_complete_phantom_key()); }

void auto_complete_handler::init(uint32_t init_flags, uint32_t count, function<void(init_result) &&> callback) {
    // A second reference keeps the view alive to the end of the call, even if the callback
    // releases the handler.
    SP<TextBufferView> const keep = view;
    TextBuffer& buffer = *view->buffer;
    SelectionSet const& selection = view->selection();
    if (selection.empty()) {
        std::move(callback)(nothing_to_show);
        return;
    }
    // A preserved entry with a trigger means hide_keeping_preview() may have left a phantom in the
    // buffer; it goes before the new list can add its own.
    if ((init_flags & auto_complete_mini) || preserved_entry.trigger_length != 0) erase_preview_phantoms();

    int64_t const caret = selection[0].b;
    flags = init_flags;
    mini = (init_flags & auto_complete_mini) && allows_preview_after(char_at(buffer, caret)) &&
           bool_view_setting(*view, "mini_auto_complete", false);
    bool const api_only = init_flags & auto_complete_api_completions_only;
    bool const include_snippets = (init_flags & auto_complete_include_snippets) && !api_only &&
                                  bool_view_setting(*view, "auto_complete_include_snippets", true);

    SelectionRegion const word = word_prefix_region(*view, caret);
    int64_t const word_start = word.a;
    std::u32string const prefix = buffer.substr(word);
    // One completion is inserted at all carets, so every prefix must equal the first: "fo" and
    // "ba" end the request here. When the first caret has no prefix, the others are not compared.
    if (!prefix.empty()) {
        for (size_t i = 1; i < selection.size(); ++i) {
            if (buffer.substr(word_prefix_region(*view, selection[i].b)) != prefix) {
                std::move(callback)(nothing_to_show);
                return;
            }
        }
    }
    // While a window exists these keep the values from its opening, so querying again does not
    // move the start that update_filter() and on_selection_modified() measure from.
    if (!window) {
        query_prefix = prefix;
        change_count = count;
        query_start = word_start;
    }

    completion_query_request request;
    // The token runs on past the caret: with the caret after "fo" in "foo.bar(", the word starts
    // at "f" and the token is "foo.bar", as '.' does not end it.
    int64_t token_end = caret;
    while (!ends_token(char_at(buffer, token_end))) ++token_end;
    request.token = buffer.substr({word_start, token_end});
    request.query_prefix = query_prefix;
    request.current_prefix = prefix;
    if (ScopeName const* scope = buffer.scope_name_at(word_start)) request.scope = scope->text().str();
    request.switches.include_snippets = include_snippets;
    request.switches.snippets_only =
        (init_flags & auto_complete_snippets_only) && (init_flags & auto_complete_include_snippets) && !api_only;
    request.switches.api_completions_only = api_only;
    request.switches.likely = init_flags & auto_complete_likely;

    // Only the caret ends are kept, as empty regions in selection order. on_selection_modified()
    // compares them index by index with the live selection, and filtering and committing read the
    // first one.
    SelectionSet carets;
    for (SelectionRegion const& region : selection) {
        carets.add(SelectionRegion(region.b, region.b));
        request.locations.push_back(region.b);
    }
    region_entry entry;
    entry.regions = std::move(carets);
    view->regions()[region_key_auto_complete] = std::move(entry);

    // The old query is cancelled before the next one starts, so at most one can deliver results to
    // this handler.
    abandon_query();
    pending_query = start_completion_query(view, std::move(request), completion_stores{snippets, completions}, plugins);
    int const mode = preserve_order_mode(*view);
    // Only ever set here, so a list opened explicitly stays explicit when it is queried again
    // without the flag; forget_rows() clears it.
    if (init_flags & auto_complete_explicit) explicit_request = true;
    bool const commit_single = init_flags & auto_complete_commit_single;
    // The mode, the preview choice and the buffer's change id are captured as they are now, so the
    // results are handled by the state at the time of the request, not at their arrival.
    pending_query->callback = [this, word_start, preview = mini, commit_single, mode, id = buffer.change_id(),
                               callback = std::move(callback)](completion_data&& data) mutable {
        on_results(std::move(data), word_start, preview, commit_single, mode, id, std::move(callback));
    };
    show_point(*view, caret, 4);
}

void auto_complete_handler::on_results(completion_data&& data, int64_t word_start, bool mini_mode,
                                       bool commit_single, int preserve_order, undo_change_id change_id,
                                       function<void(init_result) &&> callback) {
    SP<TextBufferView> const keep = view;
    // The shown rows point into the old texts until the new list replaces them.
    memory_arena const old_texts = std::move(entries_arena);
    entries = std::move(data.entries);
    entries_arena = std::move(data.arena);
    result_flags = data.flags;
    query_change_id = change_id;

    // Row records point into entries_arena, so the entries and their arena must be in place before
    // the rows are built.
    completion_rows rows = make_completion_rows(entries, preserve_order, global_task_pool());
    if (preserved_entry.trigger_length != 0) {
        preserved_entry = completion_entry();
        preserved_arena.clear();
    }
    // The rows' arena moves in along with the filter entries, whose texts it holds.
    source = SP<auto_complete_source>(new auto_complete_source(
        std::move(rows.filter_entries), std::move(rows.infos), std::move(rows.arena), "auto_complete",
        completion_font_callback(), forward_definitions(), forward_kinds()));
    source->set_matcher_flags(35);
    source->set_strict(preserve_order == 2);
    uint32_t const visible_rows = (result_flags & tall_list) ? popup_tall_visible_rows : popup_visible_rows;
    if (window) {
        window->replace_list(source, word_start, visible_rows);
        // The new source starts unfiltered. Replaying the recorded filters in order brings it to
        // where the old one was before update_filter() applies the current text.
        for (std::string const& typed : typed_filters) source->set_filter(typed, 0);
    } else {
        window = auto_complete_window::open_for(source, control, forward_definitions(), word_start, visible_rows);
        user_selected = false;
        if (!window) {
            // The finished query is dropped before the callback runs, here and on the other ways
            // out, so a callback that asks for the state, hides or starts another query does not
            // find it still pending.
            pending_query = SP<completion_query>();
            forget_rows();
            std::move(callback)(not_shown);
            return;
        }
    }
    window->set_list_classes();

    // Only the result is reported here; taking the window down is left to hide().
    if (update_filter() == 0 || source->row_count() == 0) {
        pending_query = SP<completion_query>();
        std::move(callback)(nothing_to_show);
        return;
    }
    // Committing comes before the layout, so a lone match is inserted without the popup being laid
    // out for it. The history learns nothing unless the user had moved the highlight.
    if (commit_single && source->row_count() == 1) {
        commit(true);
        pending_query = SP<completion_query>();
        std::move(callback)(not_shown);
        return;
    }
    // The first row's details are pushed by hand because the handler is attached only afterwards;
    // later moves of the highlight arrive through on_selection_changed().
    window->show_details(source->selected_row());
    window->set_list_handler(this);
    // In mini mode the popup is not laid out: the phantom added by update_filter() is what the
    // user sees, and that counts as shown.
    bool const shown_now =
        mini_mode || window->update_layout(widest_triggers, widest_annotations, view->viewport_size.x);
    pending_query = SP<completion_query>();
    std::move(callback)(shown_now ? shown : not_shown);
}

int auto_complete_handler::update_filter() {
    SelectionSet const& carets = auto_complete_regions(*view);
    if (carets.empty() || !source) return 0;
    TextBuffer& buffer = *view->buffer;
    int64_t const c = carets[0].b;
    // An automatic list gives way at the end of a line whose text the indentation rules react to;
    // one the user asked for stays.
    if (!explicit_request && line_end(*view, c) == c &&
        buffer.indentation_rules().cancels_completion(buffer.substr({line_begin(*view, c), c}),
                                                      buffer.scope_name_at(c)))
        return 0;
    // The filter text is the whole token, not just the word. In "foo.ba" with query_start 4 and
    // the caret at 6, s is 0, typed is "foo.ba" and set_filter() gets 2 as the length since the
    // start.
    int64_t s = c;
    while (s > 0 && !ends_token(buffer.char_at(s - 1))) --s;
    // The start must still lie between the token's start and the caret. Typing a space or bracket
    // after the word moves s past query_start and ends the list, as does a token longer than 1024
    // characters.
    if (!(s <= query_start && query_start <= c) || c - s > 1024) return 0;

    std::string const typed = buffer.substr_utf8({s, c});
    // Filtering renumbers the rows, so a highlight the user chose is remembered by its entry index
    // and looked up again below.
    int const selected = source->selected_row();
    int const remembered =
        user_selected && selected >= 0 && selected < source->row_count() ? source->entry_of_row(selected) : -1;
    // Compared before set_filter() is given the new text, or the two would no longer differ.
    bool const requery = (result_flags & requery_on_typing) && typed != source->filter_text();
    // The record kept for replaying starts afresh on 2 and grows on 1; on other results it stays
    // as it is.
    int const r = source->set_filter(typed, c - query_start);
    if (r == 2) typed_filters.assign(1, typed);
    else if (r == 1) typed_filters.push_back(typed);

    bool details_wanted = false;
    source->widest_rows(&details_wanted, &widest_triggers, &widest_annotations);
    window->show_details_pane(details_wanted);
    uint32_t colour = 0;
    if (control->background_colour(&colour)) window->set_base_colour(colour);

    int row = remembered >= 0 ? source->row_of_entry(remembered) : -1;
    // The chosen entry has been filtered out, or there was none: the highlight is automatic again,
    // and commit() will not teach it to the history.
    if (row < 0) {
        user_selected = false;
        bool const use_history = history && bool_view_setting(*view, "auto_complete_use_history", true);
        row = use_history ? source->row_from_history(*history) : 0;
    }
    source->select_row(row, 0);

    if (source->row_count() == 0) return 0;
    if (source->row_count() == 1) {
        // A lone row that would only insert what is already typed is pointless: "size" typed in
        // full with the single trigger "size" gives 0. Rows of other formats, or with a completion
        // text unlike their trigger, still do something and stay.
        completion_entry const& only = entries[source->entry_of_row(0)];
        substring const completion = only.completion_text();
        bool const inserts_trigger =
            (only.format == completion_format_text || only.format == completion_format_snippet) &&
            (completion.empty() || completion == only.trigger_text());
        std::u32string const typed32 = convert_utf8_to_utf32(substring(typed));
        std::u32string const trigger32 = convert_utf8_to_utf32(only.trigger_text());
        if (inserts_trigger && completion_overlap(typed32, trigger32) == trigger32) return 0;
    }

    if (window->is_open()) reposition();
    if (mini) {
        // The old phantom is erased even when no new one follows, so a preview never outlasts the
        // text it completed.
        erase_preview_phantoms();
        if (row >= 0 && row < source->row_count()) {
            if (SP<auto_complete_phantom> phantom = make_preview_phantom(*view, c, typed, *source, row, *control))
                buffer.add_phantom(auto_complete_phantom_key(), SelectionRegion(c, c), std::move(phantom), 4);
        }
    }
    return requery ? 2 : 1;
}

bool auto_complete_handler::on_selection_modified(function<void(init_result) &&> callback) {
    // The insertion made by commit() itself changes the text and selection; it must not be taken
    // for the user leaving the word.
    if (commit_depth > 0) return true;
    SelectionSet const& selection = view->selection();
    SelectionSet const& carets = auto_complete_regions(*view);
    if (carets.size() != selection.size() || selection.empty()) return false;
    TextBuffer& buffer = *view->buffer;
    std::u32string first_word;
    for (size_t i = 0; i < selection.size(); ++i) {
        SelectionRegion const word = word_prefix_region(*view, carets[i].b);
        // Each selection has to stay within the word that ends at its stored caret, and all those
        // words must still be equal, as init() demanded.
        if (selection[i].begin() < word.a || selection[i].end() > word.b) return false;
        std::u32string const text = buffer.substr(word);
        if (i == 0) first_word = text;
        else if (text != first_word) return false;
    }
    int64_t const e = selection[0].end();
    // Deleting back to query_start closes an automatic list but keeps an explicit one: with a
    // start of 10, an end at 10 passes only if the list was asked for.
    if (!(e > query_start || (explicit_request && e >= query_start))) return false;
    // Without a source the first results are still on their way, so there is nothing to filter and
    // the request lives on. The callback is used only when a new query starts.
    if (source) {
        int const r = update_filter();
        if (r == 0) return false;
        if (r == 2) init(flags & ~uint32_t(auto_complete_likely), change_count, std::move(callback));
    }
    return true;
}

void auto_complete_handler::reposition() {
    if (!window) return;
    SelectionSet const& carets = auto_complete_regions(*view);
    // When wrapping has put the caret on another visual line than the start of the word, the popup
    // is anchored at the caret.
    if (!carets.empty() && bool_view_setting(*view, "word_wrap", false) &&
        view->text_to_layout(carets[0].b).y != view->text_to_layout(query_start).y)
        window->move_anchor(carets[0].b);
    window->update_layout(widest_triggers, widest_annotations, view->viewport_size.x);
}

void auto_complete_handler::hide() {
    abandon_query();
    if (!window) return;
    // Detached before closing, so that the closing window cannot call back into the handler.
    window->set_list_handler(nullptr);
    window->close();
    window = SP<auto_complete_window>();
    forget_rows();
}

// entries_arena is left as it is: the next results replace it.
void auto_complete_handler::forget_rows() {
    source = SP<auto_complete_source>();
    typed_filters.clear();
    view->regions().erase(region_key_auto_complete);
    user_selected = false;
    explicit_request = false;
    entries.clear();
    if (mini) erase_preview_phantoms();
    mini = false;
}

bool auto_complete_handler::hide_keeping_preview(uint32_t* out_flags) {
    bool const had_window = static_cast<bool>(window);
    *out_flags = had_window ? flags : 0;
    int32_t const row = source ? source->selected_row() : -1;
    SelectionSet const& carets = auto_complete_regions(*view);
    // A row of 0 or more implies a source, so the later tests may use it. Without a usable row
    // this is a plain hide().
    if (!had_window || row < 0 || row >= source->row_count() || carets.empty()) {
        hide();
        return had_window;
    }
    preserved_arena.clear();
    completion_entry const& chosen = entries[source->entry_of_row(row)];
    preserved_entry = chosen;
    // The kept entry gets its texts in preserved_arena, because the next results replace the arena
    // that the chosen entry points into.
    set_completion_texts(&preserved_entry,
                         {chosen.trigger_text(), chosen.annotation_text(), chosen.details_text(),
                          chosen.completion_text(), chosen.kind_description_text()},
                         &preserved_arena);
    int64_t const c = carets[0].b;
    int64_t s = c;
    while (s > 0 && !ends_token(view->buffer->char_at(s - 1))) --s;
    SP<auto_complete_phantom> phantom =
        make_preview_phantom(*view, c, view->buffer->substr_utf8({s, c}), *source, row, *control);
    // The phantom is built before this, while the source and row still exist, and added after it,
    // because forget_rows() erases preview phantoms in mini mode. The caret was copied earlier
    // since its region is erased too.
    hide();
    if (phantom) view->buffer->add_phantom(auto_complete_phantom_key(), SelectionRegion(c, c), std::move(phantom), 4);
    return true;
}

void auto_complete_handler::commit(bool record_history) {
    if (!window && pending_query) return;
    if (!source) return;
    int32_t const row = source->selected_row();
    if (row < 0 || row >= source->row_count()) return;
    completion_entry const& entry = entries[source->entry_of_row(row)];
    SelectionSet const& carets = auto_complete_regions(*view);
    int64_t const first = carets.empty() ? query_start : carets[0].b;
    std::string const typed = view->buffer->substr_utf8(word_prefix_region(*view, first));
    if (!typed.empty() && history && record_history && user_selected) {
        std::string chosen = entry.trigger_text().str();
        // The annotation keeps apart snippets that share a trigger: "for" with the annotation
        // "Loop" is stored as "for", a tab and "Loop".
        if (entry.origin == completion_from_snippet_file) chosen += "\t" + entry.annotation_text().str();
        history->add(typed, chosen);
    }
    // The arguments are built before the command runs, since running it can lead to hide(), which
    // clears the entries that entry refers to.
    value const args = insert_completion_arguments(entry, first == query_start, query_change_id);
    command* insert = control->find_command("insert_completion");
    // A counter, not a flag, so that a nested commit does not end the outer one's protection in
    // on_selection_modified().
    ++commit_depth;
    if (insert && insert->is_enabled(args, nullptr)) insert->run(args, nullptr);
    --commit_depth;
}

void auto_complete_handler::select_next() {
    if (!source || source->row_count() == 0) return;
    // Marks the highlight as the user's, which makes update_filter() hold on to the entry and lets
    // commit() record it. The highlight wraps: after row 2 of 3 comes row 0.
    user_selected = true;
    int32_t const next = source->selected_row() + 1;
    source->select_row(next < source->row_count() ? next : 0, 0);
}

void auto_complete_handler::select_previous() {
    if (!source || source->row_count() == 0) return;
    user_selected = true;
    int32_t const previous = source->selected_row() - 1;
    source->select_row(previous >= 0 ? previous : source->row_count() - 1, 0);
}

bool auto_complete_handler::is_first_row_selected() const { return source && source->selected_row() == 0; }

bool auto_complete_handler::is_last_row_selected() const {
    return source && source->selected_row() == source->row_count() - 1;
}

void auto_complete_handler::on_style_changed() {
    uint32_t colour = 0;
    if (window && control->background_colour(&colour)) window->set_base_colour(colour);
}

void auto_complete_handler::on_selection_changed(int row) {
    if (window) window->show_details(row);
}

bool auto_complete_handler::on_row_event(int, input_event const& event) {
    // A click: button 1 released on a row.
    if (event.kind == mouse_button && event.data.mouse_button.button == 1 && event.data.mouse_button.clicks == 0)
        control->commit_completion();
    return true;
}
