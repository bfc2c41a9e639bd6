#pragma once
// A completion query: the candidates of one auto-complete request, from the
// plug-ins and the project index (through the plug-in handler), snippets,
// completion files and the words of the buffer. Gathering runs on the main
// thread (for the buffer words only a copy of the text); picking the words
// and the merge that folds duplicates run as one task on the task pool,
// and the result comes back on the main thread through the callback.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/function.h"
#include "core/ref_counted.h"
#include "plugin/completion_entry.h"

class SnippetManager;
class TextBufferView;
class completion_loader;
class plugin_handler;

// The request's switches, from the handler's init flags.
struct completion_query_switches {
    bool include_snippets = false;
    bool snippets_only = false;
    bool api_completions_only = false;
    // Opened by the "likely" typing rule: plug-in completions or nothing.
    bool likely = false;
};

// What the sources are asked for, all texts at the first caret.
struct completion_query_request {
    // Carets of the view's selection, in selection order.
    std::vector<int64_t> locations;
    // The word prefix when the list was first opened, and now.
    std::u32string query_prefix;
    std::u32string current_prefix;
    // From the prefix start to the next white space or bracket after the caret.
    std::u32string token;
    // The scope name at the start of the current prefix.
    std::string scope;
    completion_query_switches switches;
};

// The stores the built-in sources read; any may be null.
struct completion_stores {
    SnippetManager const* snippets = nullptr;
    completion_loader const* completions = nullptr;
};

class completion_query : public ref_counted {
public:
    // Gathers the built-in sources beside the plug-in results and submits
    // the merge. Main thread.
    void query_completions(TextBufferView& view, completion_query_request const& request,
                           completion_stores stores, completion_data&& plugin_results);

    // One-shot; the handler installs it right after the start and empties it
    // to abandon the query. Main thread only.
    function<void(completion_data&&) &&> callback;
    std::atomic<uint8_t> cancelled{0};
    // The result being assembled; its flags are the query flags.
    completion_data data;
};

// Starts a query for the view. The result is always delivered from a later
// main-thread work item, never during this call, and only while the query
// still has a callback.
SP<completion_query> start_completion_query(SP<TextBufferView> const& view, completion_query_request request,
                                            completion_stores stores, plugin_handler* plugins);
