// A runner's completion list converted for the completion UI: each item's
// texts cut from one copy in the list's arena, absent texts left null, the
// kind letter filled in; a list of many chunks of 4096 items converted on
// the task pool comes out as the same list in the same order, and request
// 197 hands it whole to the view's waiting query.

#include "plugin/host/completion_requests.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/task_pool.h"
#include "tests/plugin/host/fake_runners.h"
#include "tests/plugin/host/registered_view_rig.h"
#include "tests/plugin/host/wire_request.h"

namespace {

// The texts of one item, as a plug-in hands them over.
struct item_texts {
    std::string trigger, annotation, details, completion, kind_description;
    uint32_t kind_letter = 0;
    uint8_t kind_id = 0, format = 0, flags = 0;
};

// The items with their text blocks, kept alive beside the list.
struct wire_list {
    std::vector<std::string> blocks;
    plugin_api::completion_result_t list;

    explicit wire_list(std::vector<item_texts> const& items, uint32_t flags = 0) {
        list.flags = flags;
        blocks.reserve(items.size());
        for (item_texts const& t : items) {
            blocks.push_back(t.trigger + t.annotation + t.details + t.completion + t.kind_description);
            plugin_api::completion_item_tail tail;
            tail.trigger_length = uint8_t(t.trigger.size());
            tail.annotation_length = uint8_t(t.annotation.size());
            tail.details_length = uint16_t(t.details.size());
            tail.completion_length = uint16_t(t.completion.size());
            tail.kind_description_length = uint8_t(t.kind_description.size());
            tail.kind_letter = t.kind_letter;
            tail.kind_id = t.kind_id;
            tail.format = t.format;
            tail.flags = t.flags;
            plugin_api::api_completion_item item;
            item.text = blocks.back().data();
            item.text_length = uint32_t(blocks.back().size());
            tail.pack(item.tail);
            list.items.push_back(item);
        }
    }
};

// Every field of an entry that the UI reads, texts as "-" when absent.
std::string shown(completion_entry const& e) {
    auto shown_text = [](char const* p, substring text) { return p ? "[" + text.str() + "]" : std::string("-"); };
    return shown_text(e.trigger, e.trigger_text()) + shown_text(e.annotation, e.annotation_text()) +
           shown_text(e.details, e.details_text()) + shown_text(e.completion, e.completion_text()) +
           shown_text(e.kind_description, e.kind_description_text()) + " " + std::to_string(e.kind_letter) + " " +
           std::to_string(e.kind) + " " + std::to_string(e.format) + " " + std::to_string(e.flags) + " " +
           std::to_string(e.origin);
}

// What the UI must see for an item, built from its texts alone.
std::string expected(item_texts const& t, uint32_t letter) {
    auto shown_text = [](std::string const& s) { return s.empty() ? std::string("-") : "[" + s + "]"; };
    return "[" + t.trigger + "]" + shown_text(t.annotation) + shown_text(t.details) + shown_text(t.completion) +
           shown_text(t.kind_description) + " " + std::to_string(letter) + " " + std::to_string(t.kind_id) + " " +
           std::to_string(t.format) + " " + std::to_string(t.flags) + " 2";
}

std::vector<std::string> shown_all(completion_data const& data) {
    std::vector<std::string> out;
    for (completion_entry const& e : data.entries) out.push_back(shown(e));
    return out;
}

// Items of every shape, with texts long enough to fill several blocks.
std::vector<item_texts> many_items(size_t count) {
    std::mt19937 random(109);
    auto text = [&](char c, int most) { return std::string(random() % (most + 1), c); };
    std::vector<item_texts> items(count);
    for (size_t i = 0; i < count; ++i) {
        item_texts& t = items[i];
        t.trigger = "t" + std::to_string(i) + text('x', 20);
        t.annotation = text('a', 8);
        t.details = random() % 4 ? std::string() : text('d', 300);
        t.completion = text('c', 30);
        t.kind_description = text('k', 5);
        t.kind_letter = random() % 3 ? 0 : U'q';
        t.kind_id = uint8_t(random() % 20);
        t.format = uint8_t(random() % 3);
        t.flags = uint8_t(random() % 4);
    }
    return items;
}

uint32_t letter_of(item_texts const& t) {
    if (t.kind_letter) return t.kind_letter;
    if (t.kind_id >= 1 && t.kind_id <= 8) return uint32_t("ktfanmvs"[t.kind_id - 1]);
    return t.kind_description.empty() ? 0 : uint32_t(t.kind_description[0]);
}

TEST(completion_requests_threads, texts_and_kind_letters) {
    struct row {
        item_texts item;
        uint32_t letter;
    };
    std::vector<row> const rows = {
        {{"given", "", "", "", "", U'Z', 3}, U'Z'},
        {{"by_kind", "", "", "", "", 0, 3}, U'f'},
        {{"by_description", "", "", "", "\xc3\xa9tude", 0, 12}, U'\u00e9'},
        {{"three_bytes", "", "", "", "\xe2\x82\xac", 0, 0}, U'\u20ac'},
        {{"no_letter", "ann", "", "", "", 0, 12}, 0},
        {{"", "", "", "", "", 0, 0}, 0},
        {{"all", "ann", "det", "comp", "desc", 0, 7, 1, 3}, U'v'},
    };
    std::vector<item_texts> items;
    for (row const& r : rows) items.push_back(r.item);
    wire_list const wire(items, 0x48);
    task_pool pool(3);
    for (task_pool* p : {static_cast<task_pool*>(nullptr), &pool}) {
        completion_data const data = decode_plugin_completions(wire.list, p);
        EXPECT_EQ(data.flags, 0x48u);
        ASSERT_EQ(data.entries.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(shown(data.entries[i]), expected(rows[i].item, rows[i].letter)) << "row " << i;
            // The texts are copies, not views into the message.
            char const* block = wire.blocks[i].data();
            EXPECT_TRUE(data.entries[i].trigger < block || data.entries[i].trigger > block + wire.blocks[i].size());
        }
    }
}

TEST(completion_requests_threads, a_list_of_many_chunks_converts_whole_and_in_order) {
    // Five chunks of 4096 and a short one.
    std::vector<item_texts> const items = many_items(5 * 4096 + 77);
    wire_list wire(items, 0x20);
    std::vector<std::string> want;
    for (item_texts const& t : items) want.push_back(expected(t, letter_of(t)));
    task_pool pool(4);
    std::optional<completion_data> data;
    data.emplace(decode_plugin_completions(wire.list, &pool));
    // The message may go once converted.
    for (std::string& block : wire.blocks) block.assign(block.size(), '#');
    EXPECT_EQ(data->flags, 0x20u);
    EXPECT_EQ(shown_all(*data), want);
}

TEST(completion_requests_threads, request_197_reaches_the_waiting_query_whole) {
    std::string error;
    if (!global_task_pool()) {
        ASSERT_TRUE(init_task_pool(&error)) << error;
    }
    host_testing::fake_runners runners;
    ASSERT_TRUE(runners.created) << runners.error;
    host_testing::registered_view_rig rig(std::string("text"));
    std::vector<item_texts> const items = many_items(3 * 4096 + 5);
    std::vector<std::string> want;
    for (item_texts const& t : items) want.push_back(expected(t, letter_of(t)));
    struct delivery {
        int runner;
        uint32_t query;
        std::vector<std::string> entries;
    };
    std::vector<delivery> delivered;
    // Accepts only query 9, so an answer to another query leaves it waiting.
    rig.text_control->set_completions_continuation([&](int runner, uint32_t query, completion_data&& list) {
        delivered.push_back({runner, query, shown_all(list)});
        return query == 9;
    });
    {
        wire_list const wire(items);
        host_testing::serve_request(1, 197, 1, rig.id, uint32_t(8), wire.list);
        host_testing::serve_request(1, 197, 2, rig.id, uint32_t(9), wire.list);
        host_testing::serve_request(1, 197, 3, rig.id, uint32_t(10), wire.list);
    }
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].query, 8u);
    EXPECT_EQ(delivered[1].runner, 1);
    EXPECT_EQ(delivered[1].query, 9u);
    EXPECT_EQ(delivered[1].entries, want);
}

}  // namespace
