#pragma once
// plugin_handler: how plug-ins hear of one text control's events and take
// part in its commands, context keys, completions and hovers. The text
// control holds one (owning) and calls its slots on the main thread; the
// plug-in host implements it. Every slot but the completion query has a
// default that does nothing, so a handler overrides only what it hears.

#include <cstdint>
#include <string>
#include <vector>

#include "core/function.h"
#include "core/substring.h"
#include "core/value.h"
#include "plugin/completion_entry.h"

class TextBufferView;
class command;
struct context_query;

// A plug-in's answer to a command about to run: another name and arguments,
// the name empty when the command runs as it is.
struct rewritten_command {
    std::string name;
    value args;
};

class plugin_handler {
public:
    virtual ~plugin_handler() = default;

    // At the end of the control's command list: the plug-in text commands.
    virtual void add_commands(std::vector<command*>* out) { (void)out; }

    // The buffer's and the control's events.
    virtual void on_modified() {}
    virtual void on_selection_modified(TextBufferView& view) { (void)view; }
    virtual void on_load() {}
    virtual void on_revert() {}
    virtual void on_reload() {}
    virtual void on_pre_save() {}
    virtual void on_post_save() {}
    virtual void on_activated() {}
    virtual void on_deactivated() {}

    // Before and after a command runs.
    virtual rewritten_command on_text_command(substring name, value const& args) {
        (void)name;
        (void)args;
        return {};
    }
    virtual void on_post_text_command(substring name, value const& args) {
        (void)name;
        (void)args;
    }

    // A context key the control does not know.
    virtual bool on_query_context(context_query const& query) {
        (void)query;
        return false;
    }

    // Prefixes are UTF-8; `locations` are the carets in selection order.
    // True when the request is taken: `callback` then runs later on the main
    // thread, never during this call, with the plug-in entries (origin 2),
    // the project-index words (origin 1, weighted) and the plug-ins' flags.
    // False leaves the callback unused.
    virtual bool on_query_completions(substring query_prefix, substring current_prefix,
                                      std::vector<int64_t> const& locations, bool likely,
                                      function<void(completion_data&&) &&>&& callback) = 0;

    // The pointer rests on the control: zone 1 text, 2 gutter, 3 margin.
    virtual void on_hover(int64_t point, int zone) {
        (void)point;
        (void)zone;
    }
};
