/*
 * Carries one completion request from the plug-ins' answer to delivery. The start asks the plug-in
 * handler first; the handler's continuation, or the start itself when the handler declines, calls
 * the gathering step, which fills a merge input from snippets, completion files and a copy of the
 * buffer text. That input moves into a task that writes the query's data and then posts the
 * callback. Snippet and completion-file texts are copied into the arena of the query's data, so
 * they do not depend on the stores they came from.
 */
#include "tandril/text/view/auto_complete/completion_sources.h"

#include <algorithm>
#include <utility>

#include "core/main_thread_queue.h"
#include "core/string_buffer.h"
#include "core/task.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "plugin/plugin_handler.h"
#include "tandril/text/lexer/scope_name.h"
#include "tandril/text/syntax/completion_loader.h"
#include "ui/theme/symbol_kind.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_complete/completion_sources_merge.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/snippet.h"
#include "tandril/text/view/snippet_manager.h"

namespace {

// Hands the result to the callback unless the query was abandoned.
void post_delivery(SP<completion_query> query) {
    px_run_on_main_thread(
        [query = std::move(query)] {
            // The member is emptied before the call, so the query is already spent if the callback
            // reaches it again. Testing here rather than when posting lets a callback emptied in
            // the meantime still suppress the result.
            function<void(completion_data&&) &&> callback = std::move(query->callback);
            query->callback = {};
            if (callback) std::move(callback)(std::move(query->data));
        },
        0);
}

bool snippet_trigger_shorter(Snippet const* a, Snippet const* b) {
    return a->tab_trigger.length() < b->tab_trigger.length();
}

void gather_snippets(SnippetManager const& snippets, completion_query_request const& request,
                     completion_exclusions* exclusions, completion_data* data,
                     std::vector<completion_entry>* out) {
    std::vector<Snippet const*> found;
    snippets.snippets_for_completion(convert_utf32_to_utf8(request.current_prefix), request.scope, false, &found);
    // Shorter triggers come first, and the stable sort keeps the manager's order among equal
    // lengths. The merge appends this list as it stands.
    std::stable_sort(found.begin(), found.end(), snippet_trigger_shorter);
    string_buffer trigger;
    for (Snippet const* snippet : found) {
        if (snippet->tab_trigger.empty()) continue;
        completion_entry entry;
        entry.kind_letter = letter_from_kind(symbol_kind::snippet);
        entry.kind = static_cast<uint8_t>(symbol_kind::snippet);
        entry.format = completion_format_snippet;
        entry.origin = completion_from_snippet_file;
        entry.flags = completion_exact_first;
        substring const annotation = snippet->description.empty() ? snippet->path : snippet->description;
        completion_texts const texts{convert_utf32_to_utf8(snippet->tab_trigger, &trigger), annotation, {},
                                     snippet->content, "Snippet"};
        if (!set_completion_texts(&entry, texts, &data->arena)) continue;
        // Only a snippet that got its texts keeps its trigger out of the buffer words; one skipped
        // above leaves the word available.
        exclusions->insert(snippet->tab_trigger.str());
        out->push_back(entry);
    }
}

// The records with their texts copied into the result's arena.
void gather_completion_files(completion_loader const& completions, completion_query_request const& request,
                             completion_data* data, std::vector<completion_file_entry>* out) {
    ScopeNameTable names;
    completions.completions_for(convert_utf32_to_utf8(request.current_prefix), *names.intern(request.scope), out);
    for (completion_file_entry& record : *out) {
        for (substring* text : {&record.trigger, &record.annotation, &record.details, &record.contents,
                                &record.kind_name}) {
            *text = dupstr(*text, &data->arena);
        }
    }
}

void submit_merge(SP<completion_query> query, completion_merge_input&& input) {
    // The task holds its own reference to the query and owns the input, so neither depends on the
    // caller's locals. Without a pool the same closure runs at once on this thread, but the
    // delivery is still posted.
    auto merge = [query, input = std::move(input)]() mutable {
        merge_completions(input, &query->data);
        post_delivery(query);
    };
    task_pool* const pool = global_task_pool();
    if (!pool) {
        merge();
        return;
    }
    pool->submit(new basic_task<decltype(merge)>(std::move(merge)));
}

}  // namespace

void completion_query::query_completions(TextBufferView& view, completion_query_request const& request,
                                         completion_stores stores, completion_data&& plugin_results) {
    SP<completion_query> const self(this);
    completion_query_switches const& switches = request.switches;
    completion_merge_input input;
    unsigned long minimum_word_length = 0;
    if (bool_view_setting(view, "auto_complete_commit_on_tab", false)) {
        // With this setting on, the text at the caret is not offered back as a buffer word, and
        // the minimum word length rises from 0 to 4.
        for (std::u32string const* word : {&request.token, &request.current_prefix}) {
            if (!word->empty()) input.exclusions.insert(*word);
        }
        minimum_word_length = 4;
    }
    // A likely request without plug-in entries still delivers, with an empty list, so the callback
    // learns that there is nothing to show.
    if (switches.likely && plugin_results.entries.empty()) {
        post_delivery(self);
        return;
    }
    // The flags have to be read before the plug-in results are moved into the input further down.
    // A snippets-only request ignores them.
    if (!plugin_results.entries.empty() && !switches.snippets_only) data.flags = plugin_results.flags;
    bool const more_than_plugins = !switches.api_completions_only;
    // no_snippet_completions shuts out completion files as well as snippets, while
    // include_snippets governs the snippets alone: with that switch off, completion files are
    // still gathered.
    bool const with_snippets = more_than_plugins && !(data.flags & no_snippet_completions);
    if (stores.snippets && switches.include_snippets && with_snippets) {
        gather_snippets(*stores.snippets, request, &input.exclusions, &data, &input.snippet_entries);
    }
    if (switches.snippets_only) {
        data.entries = std::move(input.snippet_entries);
        post_delivery(self);
        return;
    }
    if (stores.completions && with_snippets) {
        gather_completion_files(*stores.completions, request, &data, &input.completion_file_records);
    }
    TextBuffer& buffer = *view.buffer;
    // Needed even when no words are picked, because the merge trims the triggers of completion
    // files with it.
    input.word_separators = buffer.word_separators();
    if (more_than_plugins && bool_view_setting(view, "auto_complete_include_words", true) &&
        !(data.flags & no_word_completions) && !request.locations.empty()) {
        buffer.copy_completion_word_text(&input.word_text);
        input.pick_words = true;
        // The last caret is the position words are picked around; the test for empty locations
        // above is what permits back().
        input.word_position = request.locations.back();
        input.minimum_word_length = minimum_word_length;
    }
    input.plugin_results = std::move(plugin_results);
    submit_merge(self, std::move(input));
}

SP<completion_query> start_completion_query(SP<TextBufferView> const& view, completion_query_request request,
                                            completion_stores stores, plugin_handler* plugins) {
    SP<completion_query> query(new completion_query);
    if (plugins) {
        // The closure copies the request, because the direct call below still needs it when the
        // handler declines. It also holds the view and the query until the results arrive.
        auto continuation = [view, query, request, stores](completion_data&& results) {
            query->query_completions(*view, request, stores, std::move(results));
        };
        if (plugins->on_query_completions(convert_utf32_to_utf8(request.query_prefix),
                                          convert_utf32_to_utf8(request.current_prefix), request.locations,
                                          request.switches.likely, std::move(continuation))) {
            return query;
        }
    }
    query->query_completions(*view, request, stores, completion_data());
    return query;
}
