/*
 * Keeps snippet and completion files in memory, hands them to their stores, and turns a prefix at
 * the caret into a finished result. Files are added first, then request() builds the query,
 * start() launches it and run() pumps the main queue until the answer arrives. Both stores read
 * through the one resources object, so its file map is the state they share. Delivery waits for
 * the main queue to be run, which is why a caller can still set the callback after start() has
 * returned.
 */
#pragma once
// A buffer, its view and the three completion sources beside it (a fake
// plug-in handler, team-written snippet files and completion files), with a
// query run to its delivery on the main queue.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/task_pool.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/syntax/completion_loader.h"
#include "tandril/text/view/auto_complete/completion_sources.h"
#include "tandril/text/view/auto_complete/completion_sources_check.h"
#include "tandril/text/view/snippet_manager.h"
#include "tests/core/run_queue_until.h"
#include "tests/tandril/text/syntax/completion_test_loader.h"
#include "tests/tandril/text/view/command_rig.h"
#include "tests/tandril/text/view/fake_plugin_handler.h"

namespace completion_testing {

// Runs what was posted to the main queue, and what that posts, a few rounds deep.
inline void drain_main_queue() {
    for (int round = 0; round < 4; ++round) {
        bool ran = false;
        px_run_on_main_thread([&ran] { ran = true; }, 0);
        run_until(&px_main_work_queue(), [&ran] { return ran; });
    }
}

// Only the body sits in CDATA, so it may hold a field in angle brackets. The trigger and
// description enter the XML unescaped and must not contain an ampersand or an opening angle
// bracket.
inline std::string snippet_file(std::string const& trigger, std::string const& body, std::string const& description) {
    return "<snippet><content><![CDATA[" + body + "]]></content><tabTrigger>" + trigger +
           "</tabTrigger><description>" + description + "</description></snippet>";
}

struct completion_sources_rig {
    explicit completion_sources_rig(std::u32string const& text) : buffer(text) {
        register_plist_keys();
        // The pool is global, so one left by an earlier rig is kept.
        if (!global_task_pool()) init_task_pool();
        buffer.view->edit_selection() = SelectionSet(SelectionRegion(buffer.buffer->size(), buffer.buffer->size()));
    }
    // Drops the loader, then runs what is still posted while resources, snippets and plugins are
    // alive, since members are destroyed only after this body ends.
    ~completion_sources_rig() {
        completions.reset();
        drain_main_queue();
    }

    void add_snippet(std::string const& path, std::string const& trigger, std::string const& body,
                     std::string const& description = "") {
        resources.files[path] = snippet_file(trigger, body, description);
        snippets.added(path);
    }
    // Loads the completion files given so far.
    void load_completion_files(std::map<std::string, std::string> const& files) {
        for (auto const& [path, bytes] : files) resources.files[path] = bytes;
        // Before the first call completions is null, and start() passes that null on as the
        // source.
        completions = std::make_unique<completion_loader>(&resources);
        drain_main_queue();
    }
    void set_view_setting(char const* key, value v) {
        buffer.view->get_settings()->set(key, std::move(v));
        buffer.view->get_settings()->notify_changed();
    }

    // A request at the caret (the end of the text) for the prefix.
    completion_query_request request(std::u32string const& prefix, completion_query_switches switches = {}) const {
        completion_query_request r;
        r.locations = {buffer.buffer->size()};
        r.query_prefix = prefix;
        r.current_prefix = prefix;
        r.token = prefix;
        r.scope = "text.plain";
        r.switches = switches;
        return r;
    }

    SP<completion_query> start(completion_query_request const& r, bool with_plugins = true) {
        plugin_handler* const handler = with_plugins ? &plugins : nullptr;
        return start_completion_query(buffer.view, r, {&snippets, completions.get()}, handler);
    }

    // On a timeout the expectation fails and an empty result comes back, so a caller that indexes
    // the entries must check their number first.
    completion_data run(completion_query_request const& r, bool with_plugins = true) {
        SP<completion_query> const query = start(r, with_plugins);
        std::optional<completion_data> result;
        query->callback = [&result](completion_data&& data) { result = std::move(data); };
        EXPECT_TRUE(run_until(&px_main_work_queue(), [&result] { return result.has_value(); }));
        if (!result) return completion_data();
        EXPECT_EQ(check_completion_data(*result), "");
        return std::move(*result);
    }

    command_testing::command_rig buffer;
    // Snippets and completions are built from this object's address, so it is declared before them
    // and destroyed after them.
    completion_test::loader resources;
    SnippetManager snippets{&resources};
    std::unique_ptr<completion_loader> completions;
    fake_plugin_handler plugins;
};

}  // namespace completion_testing
