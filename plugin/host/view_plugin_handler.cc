/*
 * Turns what happens in one text control into events for the plug-in runners, and answers the
 * control's completion queries. The handler registers the control and its buffer when built and
 * takes both out again when destroyed; in between, view events carry the id the view registry
 * holds for the control. A completion query splits in two: the runners are asked by event and
 * answer through a continuation stored on the control, while a task ranks words from the index and
 * the current buffer. Both halves share one completion_request, which the words reach through the
 * main thread queue.
 */
#include "plugin/host/view_plugin_handler.h"

#include <utility>

#include "core/main_thread_queue.h"
#include "core/task.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "index/build_word_table.h"
#include "index/syntax_hash.h"
#include "index/words/word_index.h"
#include "plugin/host/completion_request.h"
#include "plugin/host/plugin_buffer_registry.h"
#include "plugin/host/plugin_settings_registry.h"
#include "plugin/host/plugin_view_registry.h"
#include "plugin/host/runner_supervision.h"
#include "plugin/host/view_events.h"
#include "plugin/plugin_runner_table.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/buffer_source.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "ui/control/messages.h"

namespace {

enum : uint32_t {
    event_modified = 7,
    event_selection_modified = 8,
    event_load = 9,
    event_revert = 10,
    event_reload = 11,
    event_pre_save = 12,
    event_post_save = 13,
    event_activated = 14,
    event_deactivated = 15,
    event_deregister = 18,
    event_new_buffer = 23,
    event_associate_buffer = 24,
    event_close_buffer = 25,
};

// Buffers this long get no word table of their own.
constexpr int64_t largest_word_table_buffer = 4194304;

// The text after the last caret, up to 8 characters and cut at a line
// feed, and the character right after the caret (0 at the end).
std::pair<std::string, char32_t> following_text(TextBuffer const& buffer, int64_t last) {
    int64_t const end = std::min(buffer.size(), last + 8);
    std::u32string text = last < end ? buffer.substr({last, end}) : std::u32string();
    // Read before the cut below, so that a line feed right after the caret is still reported, with
    // an empty text. For "foo)", a line feed and "bar" with the caret at 3, next is ')' and the
    // text is ")".
    char32_t const next = text.empty() ? 0 : text[0];
    text = text.substr(0, text.find(U'\n'));
    return {convert_utf32_to_utf8(text), next};
}

// Picks the flags by the character after the caret, where 0 stands for the end of the buffer. The
// two settings count separately. With both on, ')' gives all three flags, ',' gives all but
// trailing_spaces, and a letter leaves only trailing_symbols.
uint32_t trailing_flags_for(TextBufferView const& view, char32_t next) {
    uint32_t flags = 0;
    if (bool_view_setting(view, "auto_complete_trailing_symbols", true)) {
        bool const open = next == 0 || next == '\t' || next == '\n' || next == ' ' || next == ')' || next == ',' ||
                          next == '.' || next == '}' || next == ']';
        flags = open ? trailing_symbols | trailing_open_bracket : trailing_symbols;
    }
    if (bool_view_setting(view, "auto_complete_trailing_spaces", true) &&
        (next == 0 || next == '\n' || next == ')' || next == '}' || next == ']')) {
        flags |= trailing_spaces;
    }
    return flags;
}

// What the word task owns: the ranking runs on a worker, the words go back
// to the request on the main thread.
struct word_task_input {
    SP<completion_request> request;
    SP<word_index> index;
    std::vector<chosen_file> files;
    // Handed to choose_files together with `files`, so it has to live as long as they are read.
    // Both sit in one heap object that goes to the task by pointer, which keeps their addresses.
    memory_arena files_arena{4096};
    std::string prefix;
    bool speculative = false;
    uint32_t trailing_flags = 0;
    std::unique_ptr<word_table> table;
    uint32_t position = 0;
};

// Runs on a pool worker or on the caller's thread, and touches no view or buffer: what it reads
// was gathered into the input beforehand.
void rank_words(word_task_input& input) {
    completion_query query;
    query.prefix = substring(input.prefix);
    query.likely_only = input.speculative;
    query.trailing_flags = input.trailing_flags;
    query.current = input.table.get();
    query.position = input.position;
    memory_arena arena(4096);
    std::vector<ranked_completion> ranked = input.index->rank_completions(input.files, &arena, query);
    std::vector<word_completion> words;
    words.reserve(ranked.size());
    for (ranked_completion const& r : ranked) words.push_back({r.text, r.score});
    // The request is moved out of the input and used again only on the main thread. The arena
    // given to the ranking travels with the words, so that texts placed in it outlive this
    // function.
    px_run_on_main_thread(
        [request = std::move(input.request), arena = std::move(arena), words = std::move(words)]() mutable {
            request->add_word_completions(std::move(arena), std::move(words));
        },
        0);
}

// A buffer plug-ins have just come to know: event 23 on the next turn (a
// file being opened has started loading by then), and 24 each time it gets
// a new source, while this registration lasts. The buffer's address is
// only compared after that, never followed.
void announce_buffer(TextBuffer& buffer) {
    TextBuffer const* const known = &buffer;
    uint64_t const registration = plugin_buffers().registration_of(known);
    uint32_t const id = buffer.id();
    // The address alone would not do, since a later buffer can be allocated at the same place; the
    // registration number taken above tells the two apart.
    auto const still_known = [known, registration] { return plugin_buffers().registration_of(known) == registration; };
    px_run_on_main_thread(
        [still_known, id] {
            if (still_known()) plugin_on_view_event(event_new_buffer, id);
        },
        0);
    buffer.add_source_changed_listener(&plugin_buffers(), [still_known, id] {
        if (still_known()) plugin_on_view_event(event_associate_buffer, id);
    });
}

}  // namespace

// Of several views on one buffer only the first announces it: the count is 1 after add_view for
// the first view and 2 for the next, which stays silent.
view_plugin_handler::view_plugin_handler(tandril_text_control* control, index_provider provider)
    : provider(std::move(provider)), control(control), buffer(control->current_view()->buffer.get()) {
    plugin_views().register_control(control);
    plugin_buffers().add_view(buffer, buffer->id());
    if (plugin_buffers().view_count(buffer) == 1) announce_buffer(*control->current_view()->buffer);
}

view_plugin_handler::~view_plugin_handler() {
    // Read first, because view_id() looks the control up in the registry and the next step takes
    // it out.
    uint32_t const id = view_id();
    // The control is going: no request served during the sends may find it.
    plugin_views().unregister_control(control);
    plugin_settings().forget_view(id);
    // A nonzero result is the id of the buffer to close. The registry supplies it, as the buffer
    // may no longer exist here and its address serves only as a key.
    if (uint32_t const buffer_id = plugin_buffers().remove_view(buffer))
        plugin_on_view_event(event_close_buffer, buffer_id);
    if (id) plugin_on_view_event(event_deregister, id);
}

uint32_t view_plugin_handler::view_id() const { return plugin_views().id_of(control); }

void view_plugin_handler::send_view_event(uint32_t event_id) {
    // The view stays alive while a plug-in acts on it during the call.
    SP<TextBufferView> const view = control->current_view();
    plugin_on_view_event(event_id, view_id());
}

void view_plugin_handler::on_modified() { send_view_event(event_modified); }
void view_plugin_handler::on_selection_modified(TextBufferView&) { send_view_event(event_selection_modified); }
void view_plugin_handler::on_load() { send_view_event(event_load); }
void view_plugin_handler::on_revert() { send_view_event(event_revert); }
void view_plugin_handler::on_reload() { send_view_event(event_reload); }
void view_plugin_handler::on_pre_save() { send_view_event(event_pre_save); }
void view_plugin_handler::on_post_save() { send_view_event(event_post_save); }
void view_plugin_handler::on_activated() { send_view_event(event_activated); }
void view_plugin_handler::on_deactivated() { send_view_event(event_deactivated); }

rewritten_command view_plugin_handler::on_text_command(substring name, value const& args) {
    SP<TextBufferView> const view = control->current_view();
    uint32_t const id = view_id();
    if (!id) return {};
    return plugin_on_text_command(id, name.str(), args);
}

void view_plugin_handler::on_post_text_command(substring name, value const& args) {
    SP<TextBufferView> const view = control->current_view();
    if (uint32_t const id = view_id()) plugin_on_post_text_command(id, name.str(), args);
}

bool view_plugin_handler::on_query_context(context_query const& query) {
    SP<TextBufferView> const view = control->current_view();
    return plugin_on_query_context(view_id(), query.key.str(), query.op, query.operand, query.match_all);
}

void view_plugin_handler::on_hover(int64_t point, int zone) {
    SP<TextBufferView> const view = control->current_view();
    plugin_on_hover(view_id(), point, zone);
}

// The view, its settings and the buffer are read here, before the task is submitted, since the
// worker gets only the input it owns. The request is told how many runners are online now, and
// later receives their lists, the words and the deadline.
bool view_plugin_handler::on_query_completions(substring query_prefix, substring current_prefix,
                                               std::vector<int64_t> const& locations, bool likely,
                                               function<void(completion_data&&) &&>&& callback) {
    SP<TextBufferView> const view = control->current_view();
    TextBuffer& buffer = *view->buffer;
    int64_t const last = locations.empty() ? 0 : locations.back();
    auto [following, next] = following_text(buffer, last);
    SP<completion_request> const request(
        new completion_request(query_prefix.str(), std::move(following), likely,
                               uint64_t(count_online_plugin_runners()), plugin_runner_count, std::move(callback)));

    if (bool_view_setting(*view, "auto_complete_enable_plugins", true)) {
        uint32_t const n = ++completion_query_counter;
        // Stored before the event goes out: an answer written while the
        // editor still waits for the acknowledgement finds it.
        control->set_completions_continuation([request, n](int runner, uint32_t query, completion_data&& list) {
            // With n = 5, a late answer to query 4 returns false and an answer to query 6 returns
            // true; neither touches this request.
            if (query != n) return n < query;
            return request->add_plugin_result(uint64_t(runner), std::move(list));
        });
        plugin_on_query_completions(view_id(), n, current_prefix.str(), locations);
        // A runner that never answers is waited for no longer than this.
        px_run_on_main_thread([request] { request->stop_waiting(); }, plugin_completion_deadline_ms);
    } else {
        // No runner was asked, so only the words are left to wait for.
        request->stop_waiting();
    }

    bool const use_index = bool_view_setting(*view, "auto_complete_use_index", true);
    auto input = std::make_unique<word_task_input>();
    input->request = request;
    if (use_index && provider) input->index = provider();
    // An empty index stands in when the setting is off or the provider is absent or gives none, so
    // the calls below need no null check.
    if (!input->index) input->index = SP<word_index>(new word_index());
    input->table = std::make_unique<word_table>();
    // When this fails the table stays empty, but it is still there for the query to point at. That
    // happens from a size of 4194304 on, and for a likely query with the index setting off.
    if (buffer.size() < largest_word_table_buffer && (!likely || use_index)) {
        std::vector<SelectionRegion> const& carets = view->selection().regions();
        build_word_table(buffer.words_with_scopes_outside(carets), input->table.get());
    }
    // The prefix is UTF-8 while buffer positions count characters, so its length is taken after
    // conversion: "né" is 3 bytes but 2 characters, and with `last` at 10 it starts at 8.
    int64_t const prefix_start = last - int64_t(convert_utf8_to_utf32(current_prefix).size());
    input->position = uint32_t(buffer.words_before(std::max<int64_t>(0, prefix_start)).size());
    std::string const path = buffer.source() ? buffer.source()->path() : std::string();
    value const* syntax = view->get_settings()->get("syntax");
    std::string const syntax_name = syntax && syntax->kind() == vkSTRING ? syntax->as_string() : std::string();
    uint32_t const hash = syntax_name.empty() ? 0 : syntax_hash(substring(syntax_name));
    input->files = input->index->choose_files(substring(path), hash, &input->files_arena);
    input->prefix = current_prefix.str();
    input->speculative = likely;
    input->trailing_flags = trailing_flags_for(*view, next);

    auto task = [input = std::move(input)]() mutable { rank_words(*input); };
    // Without a pool the ranking runs right here; its words still go through the main thread
    // queue.
    if (task_pool* const pool = global_task_pool()) {
        pool->submit(new basic_task<decltype(task)>(std::move(task)));
    } else {
        task();
    }
    return true;
}
