// The completion query's sources against a fake plug-in handler, team-written
// snippets and completion files: folding of duplicate plug-in entries, which
// buffer words are left out, what the plug-ins' flags and the request's
// switches suppress, completion-file triggers with hints, entries too long for
// their fields, abandoned queries, and a reload of the completion files while
// the merge is held up.

#include "tandril/text/view/auto_complete/completion_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/semaphore.h"
#include "core/task.h"
#include "tandril/text/lexer/scope_name.h"
#include "tests/tandril/text/view/completion_sources_rig.h"

using namespace completion_testing;

namespace {

// One line per entry: trigger, annotation, completion, then format, origin and kind as numbers. An
// empty text leaves two bars together, so print|fn||f0|o2|k0 is a plug-in entry with no completion
// text of its own. Flags, details and the kind description are not included and need their own
// checks.
std::string describe(completion_entry const& e) {
    return e.trigger_text().str() + "|" + e.annotation_text().str() + "|" + e.completion_text().str() + "|f" +
           std::to_string(e.format) + "|o" + std::to_string(e.origin) + "|k" + std::to_string(e.kind);
}

std::vector<std::string> described(completion_data const& data) {
    std::vector<std::string> out;
    for (completion_entry const& e : data.entries) out.push_back(describe(e));
    return out;
}

std::vector<std::string> triggers_from(completion_data const& data, uint8_t origin) {
    std::vector<std::string> out;
    for (completion_entry const& e : data.entries) {
        if (e.origin == origin) out.push_back(e.trigger_text().str());
    }
    return out;
}

// Looks only at entries of the given origin, so the same word coming from another source does not
// count.
bool offers(completion_data const& data, uint8_t origin, std::string const& trigger) {
    std::vector<std::string> const found = triggers_from(data, origin);
    return std::find(found.begin(), found.end(), trigger) != found.end();
}

// Leaves the completion, format and origin at their defaults, which the tests below see as an
// empty text, f0 and o2.
canned_completion plugin_entry(std::string trigger, std::string annotation = "") {
    canned_completion c;
    c.trigger = std::move(trigger);
    c.annotation = std::move(annotation);
    return c;
}

}  // namespace

// Of two entries with the same trigger, a bare one gives way to an annotated one whichever came
// first, while two different annotations keep both. The whole list is compared, so the order of
// the survivors counts too. The buffer holds a single space and therefore adds no words.
TEST(CompletionSourcesThreads, DuplicatePluginEntriesFoldIntoTheAnnotatedOne) {
    struct row {
        char const* name;
        std::vector<canned_completion> entries;
        std::vector<std::string> expected;
    };
    // Same trigger as the bare entry, but it inserts print($1). Folding the two would lose one of
    // two different insertions, so both must remain.
    canned_completion snippet_like = plugin_entry("print");
    snippet_like.format = completion_format_snippet;
    snippet_like.completion = "print($1)";
    row const rows[] = {
        {"bare first, annotated second", {plugin_entry("print"), plugin_entry("print", "fn")}, {"print|fn||f0|o2|k0"}},
        {"annotated first, bare second", {plugin_entry("print", "fn"), plugin_entry("print")}, {"print|fn||f0|o2|k0"}},
        {"two annotated ones stay", {plugin_entry("print", "a"), plugin_entry("print", "b")},
         {"print|a||f0|o2|k0", "print|b||f0|o2|k0"}},
        {"a snippet with a field is never folded", {plugin_entry("print"), snippet_like},
         {"print|||f0|o2|k0", "print||print($1)|f1|o2|k0"}},
    };
    for (row const& r : rows) {
        completion_sources_rig rig(U" ");
        rig.plugins.entries = r.entries;
        completion_data const data = rig.run(rig.request(U"pr"));
        EXPECT_EQ(described(data), r.expected) << r.name;
    }
}

// Entries are grouped by source: plug-in, snippet file, completion file, buffer words. This is not
// the numeric order of the origins, as snippet files are o5 and come before completion files,
// which are o4. One matching entry per source makes the list of origins show the order directly.
TEST(CompletionSourcesThreads, SourcesComeInMergeOrder) {
    completion_sources_rig rig(U"frobnicate\nfr");
    rig.plugins.entries = {plugin_entry("from_plugin")};
    rig.add_snippet("Packages/Team/fr.corvane-snippet", "fragment", "<$1>", "Fragment");
    rig.load_completion_files({{"Packages/Team/T.corvane-completions", R"({"completions": ["friend"]})"}});
    completion_data const data = rig.run(rig.request(U"fr", {.include_snippets = true}));
    std::vector<uint8_t> origins;
    for (completion_entry const& e : data.entries) origins.push_back(e.origin);
    std::vector<uint8_t> const expected = {completion_from_plugin, completion_from_snippet_file,
                                           completion_from_completion_file, completion_from_buffer_words};
    EXPECT_EQ(origins, expected) << testing::PrintToString(described(data));
    // The lines below index entries 1 and 3, so a wrong count has to end the test here.
    ASSERT_EQ(data.entries.size(), 4u);
    // The tab trigger becomes the trigger, the description the annotation and the CDATA body the
    // completion.
    EXPECT_EQ(describe(data.entries[1]), "fragment|Fragment|<$1>|f1|o5|k8");
    EXPECT_EQ(data.entries[1].kind_description_text().str(), "Snippet");
    EXPECT_EQ(data.entries[1].flags, completion_exact_first);
    // The fr being typed on the last line is not offered; frobnicate is the one buffer word.
    EXPECT_EQ(data.entries[3].trigger_text().str(), "frobnicate");
}

// The snippet's fork wins over the buffer's fork. The word forward is there to show that buffer
// words as such are still offered, so the missing fork is due to the equal trigger.
TEST(CompletionSourcesThreads, ABufferWordEqualToASnippetTriggerIsLeftOut) {
    completion_sources_rig rig(U"fork forward\nfo");
    rig.add_snippet("Packages/Team/fork.corvane-snippet", "fork", "fork($1)");
    completion_data const data = rig.run(rig.request(U"fo", {.include_snippets = true}));
    EXPECT_TRUE(offers(data, completion_from_snippet_file, "fork"));
    EXPECT_FALSE(offers(data, completion_from_buffer_words, "fork"));
    EXPECT_TRUE(offers(data, completion_from_buffer_words, "forward"));
}

// With the setting off all four words are offered, even fob, which does not begin with the prefix
// fox. With it on, foxtrot goes as the token, fox as the prefix and fob as a short word, and foxy
// alone remains.
TEST(CompletionSourcesThreads, CommitOnTabLeavesOutThePrefixTheTokenAndShortWords) {
    for (bool commit_on_tab : {false, true}) {
        completion_sources_rig rig(U"foxtrot foxy fox fob\nfox");
        rig.set_view_setting("auto_complete_commit_on_tab", value::make_bool(commit_on_tab));
        completion_query_request request = rig.request(U"fox");
        // The token is made to differ from the prefix so that each is seen to be left out on its
        // own account.
        request.token = U"foxtrot";
        completion_data const data = rig.run(request);
        EXPECT_TRUE(offers(data, completion_from_buffer_words, "foxy")) << commit_on_tab;
        for (char const* left_out : {"foxtrot", "fox", "fob"}) {
            // One expectation serves both passes: the word must be present with the setting off
            // and absent with it on.
            EXPECT_EQ(offers(data, completion_from_buffer_words, left_out), !commit_on_tab)
                << left_out << " with commit_on_tab " << commit_on_tab;
        }
    }
}

// Leading punctuation is taken off the trigger, and the trigger as written, up to the tab, becomes
// the annotation. That form beats both a hint and the entry's own annotation: --word with the
// annotation own still shows --word. Without leading punctuation the entry's own annotation comes
// first, then the hint after the tab.
TEST(CompletionSourcesThreads, ACompletionFileTriggerLosesItsLeadingHyphenAndHint) {
    struct row {
        char const* completion;
        char const* expected;
    };
    // These are raw strings, so the backslash and t reach the JSON parser, which turns them into
    // the tab that separates trigger and hint.
    row const rows[] = {
        // A completion equal to its trigger is stored empty.
        {R"({"trigger": "-word\thint", "contents": "word"})", "word|-word||f1|o4|k8"},
        {R"({"trigger": "word\thint", "contents": "word"})", "word|hint||f1|o4|k8"},
        {R"({"trigger": "word\thint", "annotation": "own", "contents": "w"})", "word|own|w|f1|o4|k8"},
        {R"({"trigger": "--word", "annotation": "own", "contents": "w"})", "word|--word|w|f1|o4|k8"},
        {R"({"trigger": ".word", "contents": "w"})", "word|.word|w|f1|o4|k8"},
    };
    for (row const& r : rows) {
        completion_sources_rig rig(U" ");
        rig.load_completion_files(
            {{"Packages/Team/T.corvane-completions", std::string(R"({"completions": [)") + r.completion + "]}"}});
        completion_data const data = rig.run(rig.request(U"w"));
        EXPECT_EQ(described(data), std::vector<std::string>{r.expected}) << r.completion;
    }
}

// Wordy is offered once, by the completion file, and wording shows that the buffer is still
// searched. The request leaves include_snippets off, which does not keep completion files out.
TEST(CompletionSourcesThreads, ACompletionFileTriggerAsWrittenIsNoBufferWord) {
    completion_sources_rig rig(U"wordy wording\nwo");
    rig.load_completion_files({{"Packages/Team/T.corvane-completions", R"({"completions": ["wordy"]})"}});
    completion_data const data = rig.run(rig.request(U"wo"));
    EXPECT_TRUE(offers(data, completion_from_completion_file, "wordy"));
    EXPECT_FALSE(offers(data, completion_from_buffer_words, "wordy"));
    EXPECT_TRUE(offers(data, completion_from_buffer_words, "wording"));
}

// With likely set, the other sources only accompany plug-in entries. When the plug-ins return none
// the result is empty, although prn, print and printf are all there to be offered; once println
// arrives, the snippet and the buffer word come with it.
TEST(CompletionSourcesThreads, ALikelyOpeningOffersPluginEntriesOrNothing) {
    completion_query_switches likely;
    likely.likely = true;
    // Snippets are switched on so that the empty result cannot be put down to the switch.
    likely.include_snippets = true;
    for (bool plugin_answers : {false, true}) {
        completion_sources_rig rig(U"print printf\npr");
        rig.add_snippet("Packages/Team/pr.corvane-snippet", "prn", "<$1>");
        if (plugin_answers) rig.plugins.entries = {plugin_entry("println")};
        completion_data const data = rig.run(rig.request(U"pr", likely));
        if (!plugin_answers) {
            EXPECT_TRUE(data.entries.empty()) << testing::PrintToString(described(data));
            continue;
        }
        EXPECT_TRUE(offers(data, completion_from_plugin, "println"));
        EXPECT_TRUE(offers(data, completion_from_snippet_file, "prn"));
        EXPECT_TRUE(offers(data, completion_from_buffer_words, "printf"));
    }
}

// The flags count only when the same answer brought entries. With none, both suppressing flags are
// ignored, the snippet, the completion file and the buffer word all appear, and the result carries
// flags of 0.
TEST(CompletionSourcesThreads, PluginFlagsActOnlyWhenEntriesCame) {
    struct row {
        uint32_t flags;
        bool entries_came;
        bool snippets_expected;
        bool words_expected;
    };
    // no_snippet_completions silences completion files along with snippet files, so one column
    // holds the expectation for both. The last row has flags that suppress nothing and must simply
    // reach the result.
    row const rows[] = {
        {no_snippet_completions, true, false, true},
        {no_word_completions, true, true, false},
        {no_snippet_completions | no_word_completions, true, false, false},
        {no_snippet_completions | no_word_completions, false, true, true},
        {tall_list | requery_on_typing, true, true, true},
    };
    completion_query_switches with_snippets;
    with_snippets.include_snippets = true;
    for (row const& r : rows) {
        completion_sources_rig rig(U"printf\npr");
        rig.add_snippet("Packages/Team/pr.corvane-snippet", "prn", "<$1>");
        rig.load_completion_files({{"Packages/Team/T.corvane-completions", R"({"completions": ["prefix"]})"}});
        rig.plugins.flags = r.flags;
        if (r.entries_came) rig.plugins.entries = {plugin_entry("println")};
        completion_data const data = rig.run(rig.request(U"pr", with_snippets));
        std::string const where = "flags " + std::to_string(r.flags) + (r.entries_came ? " with" : " without");
        // All the bits are compared, so the suppressing flags must also be passed on after they
        // have been acted upon.
        EXPECT_EQ(data.flags, r.entries_came ? r.flags : 0u) << where;
        EXPECT_EQ(offers(data, completion_from_snippet_file, "prn"), r.snippets_expected) << where;
        EXPECT_EQ(offers(data, completion_from_completion_file, "prefix"), r.snippets_expected) << where;
        EXPECT_EQ(offers(data, completion_from_buffer_words, "printf"), r.words_expected) << where;
    }
}

// Each row compares the full list of origins, so it checks the merge order as well as the choice.
// Leaving include_snippets off drops snippet files but keeps completion files, unlike the plug-in
// flag no_snippet_completions, which drops both.
TEST(CompletionSourcesThreads, SwitchesChooseTheSources) {
    struct row {
        char const* name;
        completion_query_switches switches;
        bool include_snippets_setting;
        std::vector<uint8_t> origins;
    };
    uint8_t const plugin = completion_from_plugin, index = completion_from_project_index,
                  snippet = completion_from_snippet_file, file = completion_from_completion_file,
                  word = completion_from_buffer_words;
    row const rows[] = {
        {"everything", {.include_snippets = true}, true, {plugin, index, snippet, file, word}},
        {"snippets only", {.include_snippets = true, .snippets_only = true}, true, {snippet}},
        {"plug-ins and the index only", {.include_snippets = true, .api_completions_only = true}, true,
         {plugin, index}},
        {"without snippets", {}, true, {plugin, index, file, word}},
    };
    for (row const& r : rows) {
        completion_sources_rig rig(U"printf\npr");
        rig.add_snippet("Packages/Team/pr.corvane-snippet", "prn", "<$1>");
        rig.load_completion_files({{"Packages/Team/T.corvane-completions", R"({"completions": ["prefix"]})"}});
        canned_completion indexed = plugin_entry("printer");
        // Index entries arrive through the same plug-in handler, and the origin is what sets them
        // apart from println.
        indexed.origin = completion_from_project_index;
        indexed.weight = 0.5f;
        rig.plugins.entries = {plugin_entry("println"), indexed};
        rig.plugins.flags = tall_list;
        completion_data const data = rig.run(rig.request(U"pr", r.switches));
        std::vector<uint8_t> origins;
        for (completion_entry const& e : data.entries) origins.push_back(e.origin);
        EXPECT_EQ(origins, r.origins) << r.name << ": " << testing::PrintToString(described(data));
        // With snippets_only the plug-in entries are left out, and their flags must go with them.
        EXPECT_EQ(data.flags, r.switches.snippets_only ? 0u : tall_list) << r.name;
    }
}

// The callback is set after start() returns, so an answer given inside start() would miss it and
// the wait below would fail. The rig's fake handler exists but was not passed on, hence its empty
// list of requests.
TEST(CompletionSourcesThreads, WithoutAPluginHandlerTheBuiltInSourcesAnswerLater) {
    completion_sources_rig rig(U"printf\npr");
    SP<completion_query> const query = rig.start(rig.request(U"pr"), false);
    bool delivered = false;
    query->callback = [&delivered](completion_data&& data) {
        delivered = true;
        EXPECT_EQ(triggers_from(data, completion_from_buffer_words), std::vector<std::string>{"printf"});
    };
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(run_until(&px_main_work_queue(), [&delivered] { return delivered; }));
    EXPECT_TRUE(rig.plugins.requests.empty());
}

// The two prefixes differ, p and pr, so that swapping them would show. Of the carets, 3 lies
// inside printf and 9 is the end of the text: six letters, a newline and two more.
TEST(CompletionSourcesThreads, ThePluginHandlerIsAskedWithBothPrefixesAndTheCarets) {
    completion_sources_rig rig(U"printf\npr");
    completion_query_request request = rig.request(U"pr", {.likely = true});
    request.query_prefix = U"p";
    request.locations = {3, 9};
    rig.run(request);
    // Ends the test unless exactly one request was recorded, since the next line takes a reference
    // to the first.
    ASSERT_EQ(rig.plugins.requests.size(), 1u);
    recorded_completion_request const& asked = rig.plugins.requests[0];
    EXPECT_EQ(asked.query_prefix, "p");
    EXPECT_EQ(asked.current_prefix, "pr");
    EXPECT_EQ(asked.locations, (std::vector<int64_t>{3, 9}));
    EXPECT_TRUE(asked.likely);
}

TEST(CompletionSourcesThreads, AnAbandonedQueryDeliversNothing) {
    completion_sources_rig rig(U"printf\npr");
    rig.plugins.entries = {plugin_entry("println")};
    SP<completion_query> const query = rig.start(rig.request(U"pr"));
    bool delivered = false;
    query->callback = [&delivered](completion_data&&) { delivered = true; };
    // What the handler does on a hide, before the plug-ins have answered.
    query->callback = {};
    query->cancelled = 1;
    // The plug-in answer, the merge and the delivery each hold the query
    // while they are pending.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&query] { return query->reference_count() == 1; }));
    EXPECT_FALSE(delivered);
    // Abandoning the query does not take back the question, which had already gone to the handler.
    EXPECT_EQ(rig.plugins.requests.size(), 1u);
}

// A trigger or completion that is too long drops its entry, while an annotation or details text
// that is too long is cut. So the 258-byte trigger, the two 65536-byte bodies and the 302-letter
// buffer word vanish, and prc and pre remain.
TEST(CompletionSourcesThreads, EntriesTooLongForTheirFieldsAreSkippedOrCut) {
    std::string const long_trigger(256, 'p');
    // One byte more than a 16-bit length can express, as its largest value is 65535.
    std::string const long_body(65536, 'b');
    std::string long_annotation;
    // Each é takes two bytes in UTF-8, so the annotation comes to 400 bytes and a cut at an odd
    // length would split a character.
    for (int i = 0; i < 200; ++i) long_annotation += "é";
    completion_sources_rig rig(std::u32string(U"pr") + std::u32string(300, U'x') + U"\npr");
    rig.add_snippet("Packages/Team/a.corvane-snippet", "pr" + long_trigger, "<$1>");
    rig.add_snippet("Packages/Team/b.corvane-snippet", "prb", long_body);
    rig.add_snippet("Packages/Team/c.corvane-snippet", "prc", "<$1>", long_annotation);
    std::string const file = R"({"completions": [{"trigger": "prd", "contents": ")" + long_body +
                             R"("}, {"trigger": "pre", "details": ")" + long_body + R"(x"}]})";
    rig.load_completion_files({{"Packages/Team/T.corvane-completions", file}});
    completion_data const data = rig.run(rig.request(U"pr", {.include_snippets = true}));
    std::vector<std::string> triggers;
    for (completion_entry const& e : data.entries) triggers.push_back(e.trigger_text().str());
    EXPECT_EQ(triggers, (std::vector<std::string>{"prc", "pre"}));
    ASSERT_EQ(data.entries.size(), 2u);
    substring const annotation = data.entries[0].annotation_text();
    // 254 bytes are 127 whole characters; 255 would end in the middle of one.
    EXPECT_EQ(annotation.length(), 254u);
    EXPECT_TRUE(substring(long_annotation).begins_with(annotation));
    // The details were 65537 bytes long, the body and an x, and were cut to the largest 16-bit
    // length.
    EXPECT_EQ(data.entries[1].details_length, 65535u);
}

// The merge reads only its own copies: the completion files reload, freeing
// the store's texts, while the single worker is held up before the merge.
TEST(CompletionSourcesThreads, ReloadingCompletionFilesDuringAMergeIsClean) {
    completion_sources_rig rig(U" ");
    rig.load_completion_files({{"Packages/Team/T.corvane-completions", R"({"completions": ["wordy\tfirst"]})"}});
    // With a single worker, one blocked task is enough to keep the merge from starting.
    ASSERT_TRUE(init_single_worker_task_pool());
    semaphore go;
    semaphore holding;
    auto hold = [&go, &holding] {
        holding.signal();
        go.wait();
    };
    global_task_pool()->submit(new basic_task<decltype(hold)>(hold));
    // Waits until the worker is inside the blocking task, so that the merge of the query started
    // next can only queue up behind it.
    holding.wait();
    SP<completion_query> const query = rig.start(rig.request(U"wo"), false);
    std::optional<completion_data> result;
    query->callback = [&result](completion_data&& data) { result = std::move(data); };
    // Wonder matches the prefix wo just as wordy does, so the prefix cannot hide which version of
    // the file the result came from.
    rig.resources.save("Packages/Team/T.corvane-completions", R"({"completions": ["wonder\tsecond"]})");
    drain_main_queue();
    std::vector<completion_file_entry> now;
    ScopeNameTable names;
    // Asks the loader directly to prove that the reload took place while the merge was still held.
    // Without this, finding wordy in the result would prove nothing. The store keeps the trigger
    // as written, with tab and hint; they are split only in the delivered entry.
    rig.completions->completions_for("wo", *names.intern("text.plain"), &now);
    ASSERT_EQ(now.size(), 1u);
    ASSERT_EQ(now[0].trigger.str(), "wonder\tsecond");
    go.signal();
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&result] { return result.has_value(); }));
    // The result still has the first file's text, split into trigger and annotation, though the
    // loader has moved on to the second.
    EXPECT_EQ(described(*result), std::vector<std::string>{"wordy|first||f1|o4|k8"});
    // A rig makes a pool only when there is none, so without this the tests that follow would run
    // on the single worker.
    ASSERT_TRUE(init_task_pool());
}
