// A completion query through a view's plug-in handler with both real
// runners answering: the 3.3 plug-in's and the 3.14 plug-in's entries come
// first, an entry that is also a word of the buffer moved to the front,
// then the buffer's words, once; a runner's flag 8 leaves the words out.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "plugin/completion_entry.h"
#include "plugin/host/view_plugin_handler.h"
#include "tests/core/run_queue_until.h"
#include "tests/plugin/host/real_runners.h"
#include "tests/tandril/text/control/control_command_rig.h"

namespace {

// At the buffer's start the 3.14 plug-in asks that no words be added.
std::string const old_plugin = R"(
import corvane

class Old(corvane.EventListener):
    def on_query_completions(self, view, prefix, locations):
        return [corvane.CompletionItem('zeta_old'), corvane.CompletionItem('pa_word')]
)";
std::string const new_plugin = R"(
import corvane

class New(corvane.EventListener):
    def on_query_completions(self, view, prefix, locations):
        return ([corvane.CompletionItem('yodel_new')], 8 if locations[0] == 0 else 0)
)";

class view_completions_threads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runners.ready) << runners.error;
        rig.text_control->set_handler(std::make_unique<view_plugin_handler>(rig.text_control.get()));
    }
    void TearDown() override { rig.text_control->set_handler(nullptr); }

    // The merged list for the prefix "pa" at the caret as "trigger:origin",
    // after the queue ran on long enough for a second call to show; the
    // number of calls in `calls`.
    std::vector<std::string> query(int64_t caret, int* calls) {
        std::vector<std::string> merged;
        *calls = 0;
        rig.view->edit_selection() = SelectionSet(SelectionRegion(caret, caret));
        EXPECT_TRUE(rig.text_control->handler()->on_query_completions(
            substring("pa"), substring("pa"), {caret}, false, [&](completion_data&& data) {
                ++*calls;
                for (completion_entry const& e : data.entries)
                    merged.push_back(e.trigger_text().str() + ":" + std::to_string(e.origin));
            }));
        EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return *calls > 0; }));
        // Long enough for a second call to show, were there one.
        int64_t const until = time_now_milliseconds() + 600;
        run_until(&px_main_work_queue(), [&] { return time_now_milliseconds() > until; });
        return merged;
    }

    host_testing::real_runners runners{{{"Old", "3.3", old_plugin}, {"New", "3.14", new_plugin}}};
    command_testing::control_command_rig rig{U"pa_beta pa_word pa_gamma\npa"};
};

TEST_F(view_completions_threads, both_runners_entries_lead_then_the_words_follow_once) {
    int calls = 0;
    std::vector<std::string> const merged = query(rig.buffer->size(), &calls);
    EXPECT_EQ(calls, 1);
    std::string const plugin = ":" + std::to_string(completion_from_plugin);
    ASSERT_GE(merged.size(), 3u);
    // The entry that is a word first, then the others in runner order.
    EXPECT_EQ(std::vector<std::string>(merged.begin(), merged.begin() + 3),
              (std::vector<std::string>{"pa_word" + plugin, "zeta_old" + plugin, "yodel_new" + plugin}));
    std::set<std::string> words;
    for (size_t i = 3; i < merged.size(); ++i) {
        EXPECT_EQ(merged[i].substr(merged[i].find(':')), ":" + std::to_string(completion_from_project_index))
            << merged[i];
        words.insert(merged[i].substr(0, merged[i].find(':')));
    }
    EXPECT_EQ(words.size(), merged.size() - 3) << "a word twice";
    EXPECT_TRUE(words.count("pa_beta") && words.count("pa_gamma"));
    EXPECT_FALSE(words.count("pa_word")) << "the plug-in entry stands for it";
}

TEST_F(view_completions_threads, one_runners_flag_8_leaves_the_words_out) {
    int calls = 0;
    std::vector<std::string> const merged = query(0, &calls);
    EXPECT_EQ(calls, 1);
    std::string const plugin = ":" + std::to_string(completion_from_plugin);
    EXPECT_EQ(merged, (std::vector<std::string>{"pa_word" + plugin, "zeta_old" + plugin, "yodel_new" + plugin}));
}

}  // namespace
