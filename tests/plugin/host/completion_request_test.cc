// Completion merging: the runners' answers and the ranked words, merged
// once, the plug-in entries first in the order of the words they match.

#include "plugin/host/completion_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "plugin/host/completion_requests.h"

namespace {

// Builds what one runner would answer: the entries have a trigger and the annotation "note" but no
// completion text, so a completion text seen after a merge must have come from a word.
completion_data plugin_list(std::vector<std::string> const& triggers, uint32_t flags = 0) {
    completion_data data;
    data.flags = flags;
    for (std::string const& trigger : triggers) {
        completion_entry entry;
        EXPECT_TRUE(set_completion_texts(&entry, {substring(trigger), substring("note"), {}, {}, {}}, &data.arena));
        entry.origin = completion_from_plugin;
        data.entries.push_back(entry);
    }
    return data;
}

// The words' texts lie in the arena, so the two have to be handed on together.
struct ranked_words {
    memory_arena arena{4096};
    std::vector<word_completion> words;
};

// Scores fall from the first word on: 10, 9, 8, ...
ranked_words words_of(std::vector<std::string> const& texts) {
    ranked_words ranked;
    float score = 10;
    // dupstr puts the text in the arena, because the strings in texts belong to the caller and may
    // be gone before the merge.
    for (std::string const& text : texts) ranked.words.push_back({dupstr(substring(text), &ranked.arena), score--});
    return ranked;
}

// One entry as "trigger|completion|format|origin|weight".
std::string shown(completion_entry const& e) {
    // In the expected strings, format 1 is a snippet and 0 plain text, and origin 1 is a word and
    // 2 a plug-in. The weight is cut to a whole number.
    return e.trigger_text().str() + "|" + e.completion_text().str() + "|" + std::to_string(e.format) + "|" +
           std::to_string(e.origin) + "|" + std::to_string(int(e.weight));
}

// Holds one request and what it delivers. calls is counted apart from result, because a second
// delivery would overwrite the first and go unseen.
struct merge_rig {
    std::optional<completion_data> result;
    int calls = 0;
    SP<completion_request> request;

    merge_rig(uint64_t expected, std::string opening_prefix = "", std::string following = "", bool speculative = false) {
        // The callback captures this, so a rig must stay where it was built and outlive any call
        // that can still finish the request.
        request = SP<completion_request>(new completion_request(
            std::move(opening_prefix), std::move(following), speculative, expected, 2,
            [this](completion_data&& data) {
                ++calls;
                result = std::move(data);
            }));
    }
    void words(std::vector<std::string> const& texts) {
        ranked_words ranked = words_of(texts);
        // The arena moves along with the words that point into it; ranked is a local and ends with
        // this function.
        request->add_word_completions(std::move(ranked.arena), std::move(ranked.words));
    }
    // Gives an empty list both before the merge and after one that left nothing, so the tests
    // check calls as well.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        if (result) {
            for (completion_entry const& e : result->entries) out.push_back(shown(e));
        }
        return out;
    }
};

TEST(completion_request, plugin_entries_take_the_rank_and_shape_of_their_words) {
    merge_rig rig(2);
    EXPECT_FALSE(rig.request->add_plugin_result(1, plugin_list({"zeta", "gamma", "alpha"})));
    // The words score 10, 9, 8 and 7, and a plug-in entry takes the score of the word it matches.
    // "alpha" matches "alpha(" even without the bracket.
    rig.words({"alpha(", "beta", "gamma", "delta"});
    EXPECT_EQ(rig.calls, 0);
    // The third and last part, after one runner and the words, sets off the merge, and the return
    // value says so. Runner 1 answered before runner 0, yet runner 0's entries are put first.
    EXPECT_TRUE(rig.request->add_plugin_result(0, plugin_list({"beta", "gamma"})));
    ASSERT_EQ(rig.calls, 1);
    // Runner 0's entries come first among equals; "alpha" becomes the
    // word's snippet; "zeta" matches nothing and follows; "delta" is
    // added as a word.
    EXPECT_EQ(rig.entries(), (std::vector<std::string>{"alpha()|alpha($0)|1|2|10", "beta||0|2|9", "gamma||0|2|8",
                                                       "gamma||0|2|8", "zeta||0|2|0", "delta||0|1|7"}));
    // The merged list carries no_word_completions although neither runner set it.
    EXPECT_EQ(rig.result->flags, no_word_completions);
    // The plug-in's other texts stay.
    EXPECT_EQ(rig.result->entries[0].annotation_text().str(), "note");
}

TEST(completion_request, flags_of_one_runner_steer_the_whole_merge) {
    {
        merge_rig rig(2);
        rig.words({"alpha(", "beta", "delta"});
        rig.request->add_plugin_result(0, plugin_list({"beta", "alpha"}));
        // Only runner 1 asks to keep the order, but runner 0's entries obey it too: "beta" stays
        // before "alpha", both keep weight 0, and "alpha" is not turned into a snippet. Words the
        // plug-ins already offer are still left out, so only "delta" is added.
        rig.request->add_plugin_result(1, plugin_list({"zeta"}, keep_plugin_order | 0x100));
        EXPECT_EQ(rig.entries(),
                  (std::vector<std::string>{"beta||0|2|0", "alpha||0|2|0", "zeta||0|2|0", "delta||0|1|8"}));
        // The bit 0x100 is passed through as it came.
        EXPECT_EQ(rig.result->flags, keep_plugin_order | 0x100 | no_word_completions);
    }
    {
        merge_rig rig(1);
        rig.words({"alpha", "beta"});
        rig.request->add_plugin_result(1, plugin_list({"beta"}, no_word_completions));
        // With no_word_completions, "alpha" is not added, but the words still rank the plug-in's
        // entries: "beta" gets the 9 of its word.
        EXPECT_EQ(rig.entries(), (std::vector<std::string>{"beta||0|2|9"}));
        EXPECT_EQ(rig.result->flags, no_word_completions | tall_list);
    }
}

TEST(completion_request, without_runners_online_the_words_alone_answer) {
    merge_rig rig(0, "pre");
    // With no runners expected, the words alone complete the request. "pr(" keeps its score of 8
    // although "pre", which scored 9, is dropped.
    rig.words({"prefix", "pre", "pr("});
    ASSERT_EQ(rig.calls, 1);
    // The word equal to the opening prefix is left out.
    EXPECT_EQ(rig.entries(), (std::vector<std::string>{"prefix||0|1|10", "pr()|pr($0)|1|1|8"}));
}

TEST(completion_request, a_runner_answering_twice_fills_two_answers) {
    merge_rig rig(2);
    rig.words({"one"});
    EXPECT_FALSE(rig.request->add_plugin_result(0, plugin_list({"first"})));
    // Answers are counted, not runners, so the second one from runner 0 reaches the expected two.
    // It also replaces the first, which is why "first" is missing from the result.
    EXPECT_TRUE(rig.request->add_plugin_result(0, plugin_list({"second"})));
    ASSERT_EQ(rig.calls, 1);
    EXPECT_EQ(rig.entries(), (std::vector<std::string>{"second||0|2|0", "one||0|1|10"}));
    // The other runner's late answer changes nothing.
    rig.request->add_plugin_result(1, plugin_list({"late"}));
    EXPECT_EQ(rig.calls, 1);
    EXPECT_EQ(rig.entries(), (std::vector<std::string>{"second||0|2|0", "one||0|1|10"}));
}

TEST(completion_request, the_deadline_goes_on_without_a_silent_runner) {
    merge_rig rig(2);
    rig.request->add_plugin_result(1, plugin_list({"spoken"}));
    rig.words({"word"});
    EXPECT_EQ(rig.calls, 0);
    // Merges at once with what has come in: one answer of two, and the words.
    rig.request->stop_waiting();
    ASSERT_EQ(rig.calls, 1);
    EXPECT_EQ(rig.entries(), (std::vector<std::string>{"spoken||0|2|0", "word||0|1|10"}));
    // The silent runner's answer after the deadline is ignored.
    rig.request->add_plugin_result(0, plugin_list({"late"}));
    // A second stop after the merge must not deliver the list again.
    rig.request->stop_waiting();
    EXPECT_EQ(rig.calls, 1);
}

TEST(completion_request, a_speculative_query_without_words_drops_plugin_entries) {
    merge_rig rig(1, "", "", true);
    rig.request->add_plugin_result(0, plugin_list({"guess"}, 0x20));
    rig.words({});
    ASSERT_EQ(rig.calls, 1);
    EXPECT_EQ(rig.entries(), std::vector<std::string>{});
    // The entry is dropped, but the flags sent with it still reach the result.
    EXPECT_EQ(rig.result->flags, 0x20u | no_word_completions);
}

TEST(completion_request, a_hundred_thousand_plugin_entries_merge) {
    merge_rig rig(1);
    std::vector<std::string> many;
    for (int i = 0; i < 100000; ++i) many.push_back("item" + std::to_string(i));
    rig.words({"item99999", "other"});
    rig.request->add_plugin_result(0, plugin_list(many));
    ASSERT_EQ(rig.calls, 1);
    // 100000 plug-in entries and "other". The word "item99999" adds nothing, since a plug-in entry
    // already has that trigger.
    ASSERT_EQ(rig.result->entries.size(), 100001u);
    EXPECT_EQ(shown(rig.result->entries[0]), "item99999||0|2|10");
    // The matched entry moves from last place to first, and the unmatched ones keep their own
    // order behind it.
    EXPECT_EQ(shown(rig.result->entries[1]), "item0||0|2|0");
    EXPECT_EQ(shown(rig.result->entries.back()), "other||0|1|9");
}

TEST(shape_word_completion, trailing_characters_follow_the_text_after_the_caret) {
    struct row {
        std::string word, following, expected;
    };
    // The end of the word that the following text already begins with is cut off: "foo->" before
    // "->x" leaves "foo", and before ">" it leaves "foo-". An end that contains a closing
    // parenthesis stays, as in "a.b)". An opening bracket that is not cut gets its partner, with
    // the caret at $0 between them.
    row const rows[] = {
        {"foo(", "", "foo()|foo($0)|1"},
        {"foo(", "(bar", "foo||0"},
        {"foo[", "", "foo[]|foo[$0]|1"},
        {"foo)", ")", "foo)||0"},
        {"foo->", "->x", "foo||0"},
        {"foo->", ">", "foo-||0"},
        {"a.b", ".b", "a||0"},
        {"a.b)", ".b)", "a.b)||0"},
        {"a)b", ")b", "a)b||0"},
        {"bar", "x", "bar||0"},
        {"_x.y", "", "_x.y||0"},
    };
    for (row const& r : rows) {
        memory_arena arena;
        string_buffer scratch;
        completion_entry entry;
        ASSERT_TRUE(shape_word_completion(substring(r.word), substring(r.following), &entry, &arena, &scratch));
        EXPECT_EQ(entry.trigger_text().str() + "|" + entry.completion_text().str() + "|" + std::to_string(entry.format),
                  r.expected)
            << r.word << " before " << r.following;
    }
}

TEST(shape_word_completion, a_trigger_too_long_for_its_field_is_refused) {
    memory_arena arena;
    string_buffer scratch;
    completion_entry entry;
    // The 254 letters and the added pair "()" make a trigger of 256 characters, which is refused,
    // while the 254 letters alone still fit, as the plug-in entry below shows.
    std::string const word = std::string(254, 'w') + "(";
    EXPECT_FALSE(shape_word_completion(substring(word), substring(), &entry, &arena, &scratch));
    // A refusal must not leave a length in the entry.
    EXPECT_EQ(entry.trigger_length, 0);
    // A plug-in entry matching it keeps its own form; the word is not added.
    merge_rig rig(1);
    rig.words({word});
    rig.request->add_plugin_result(0, plugin_list({std::string(254, 'w')}));
    // The word cannot be shaped, yet its score of 10 still ranks the plug-in entry, which stays
    // plain with format 0.
    EXPECT_EQ(rig.entries(), (std::vector<std::string>{std::string(254, 'w') + "||0|2|10"}));
}

TEST(decode_plugin_completions, items_whose_lengths_disagree_are_left_out) {
    plugin_api::completion_result_t list;
    list.flags = 0x88;
    std::string const texts = "trigannocompkind";
    // Each length is set apart from the total, so an item can claim a total that its four texts do
    // not add up to.
    auto item = [&](uint8_t trigger, uint8_t annotation, uint16_t completion, uint8_t kind, uint32_t total) {
        plugin_api::completion_item_tail tail;
        tail.trigger_length = trigger;
        tail.annotation_length = annotation;
        tail.completion_length = completion;
        tail.kind_description_length = kind;
        tail.kind_letter = 'f';
        tail.format = 1;
        plugin_api::api_completion_item out;
        // Points into texts without owning it, so texts must live until the list has been decoded.
        out.text = texts.data();
        out.text_length = total;
        tail.pack(out.tail);
        list.items.push_back(out);
    };
    // The four lengths of 4 add up to 16 and the item is kept. The next one claims 15 and is left
    // out. The last has only a trigger, 4 + 0 + 0 + 0 = 4, and is kept.
    item(4, 4, 4, 4, 16);
    item(4, 4, 4, 4, 15);
    item(4, 0, 0, 0, 4);
    completion_data const data = decode_plugin_completions(list, nullptr);
    EXPECT_EQ(data.flags, 0x88u);
    ASSERT_EQ(data.entries.size(), 2u);
    EXPECT_EQ(data.entries[0].trigger_text().str(), "trig");
    EXPECT_EQ(data.entries[0].annotation_text().str(), "anno");
    EXPECT_EQ(data.entries[0].completion_text().str(), "comp");
    EXPECT_EQ(data.entries[0].kind_description_text().str(), "kind");
    EXPECT_EQ(data.entries[0].kind_letter, U'f');
    EXPECT_EQ(data.entries[0].origin, completion_from_plugin);
    // This is the third item sent: the rejected one leaves no gap and does not stop the decoding.
    EXPECT_EQ(data.entries[1].trigger_text().str(), "trig");
    EXPECT_EQ(data.entries[1].annotation_length, 0);
}

}  // namespace
