#include "plugin/host/completion_requests.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/parallel_for.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "plugin/host/plugin_view_registry.h"
#include "tandril/text/control/tandril_text_control.h"
#include "ui/theme/symbol_kind.h"

namespace {

// The first code point of UTF-8 text; 0 for empty or broken text.
char32_t first_code_point(substring text) {
    if (text.empty()) return 0;
    unsigned long const longest = 4;
    std::u32string const decoded =
        convert_utf8_to_utf32(substring(text.begin, text.begin + std::min(longest, text.length())));
    return decoded.empty() || decoded[0] == 0xFFFD ? 0 : decoded[0];
}

// One item into `entry`, its texts copied into `arena` as one block. False
// when its lengths disagree with its text, which would read past it.
bool convert_item(plugin_api::api_completion_item const& item, completion_entry* entry, memory_arena* arena) {
    plugin_api::completion_item_tail const tail = item.fields();
    if (tail.text_length() != item.text_length) return false;
    // At least one byte, so that even an empty trigger points into the arena.
    auto* copy = static_cast<char*>(arena->alloc(std::max<unsigned long>(item.text_length, 1)));
    std::memcpy(copy, item.text, item.text_length);
    char const* at = copy;
    auto next = [&at](unsigned long length) {
        substring const text(at, at + length);
        at += length;
        return text;
    };
    completion_texts texts;
    texts.trigger = next(tail.trigger_length);
    texts.annotation = next(tail.annotation_length);
    texts.details = next(tail.details_length);
    texts.completion = next(tail.completion_length);
    texts.kind_description = next(tail.kind_description_length);
    // The tail's fields cannot hold texts too long for the entry.
    set_completion_texts(entry, texts, nullptr);
    if (!entry->annotation_length) entry->annotation = nullptr;
    if (!entry->details_length) entry->details = nullptr;
    if (!entry->completion_length) entry->completion = nullptr;
    if (!entry->kind_description_length) entry->kind_description = nullptr;
    entry->kind = tail.kind_id;
    entry->format = tail.format;
    entry->flags = tail.flags;
    entry->kind_letter = tail.kind_letter;
    if (!entry->kind_letter) entry->kind_letter = letter_from_kind(static_cast<symbol_kind>(tail.kind_id));
    if (!entry->kind_letter) entry->kind_letter = first_code_point(texts.kind_description);
    entry->origin = completion_from_plugin;
    return true;
}

}  // namespace

completion_data decode_plugin_completions(plugin_api::completion_result_t const& list, task_pool* pool) {
    completion_data data;
    data.flags = list.flags;
    size_t const count = list.items.size();
    data.entries.resize(count);
    std::vector<char> usable(count);
    if (!pool) {
        for (size_t i = 0; i < count; ++i) usable[i] = convert_item(list.items[i], &data.entries[i], &data.arena);
    } else {
        // One arena per pool record, made by the record's first item; the
        // last slot is the caller's, should it run items without a record.
        uint64_t const records = pool->worker_count();
        std::vector<std::unique_ptr<memory_arena>> arenas(records + 1);
        parallel_for<4096>(pool, size_t(0), count, [&](size_t i) {
            uint64_t const record = std::min(current_worker_index(), records);
            std::unique_ptr<memory_arena>& arena = arenas[record];
            if (!arena) {
                arena = std::make_unique<memory_arena>();
                arena->copy_setup_from(data.arena);
            }
            usable[i] = convert_item(list.items[i], &data.entries[i], arena.get());
        });
        for (std::unique_ptr<memory_arena>& arena : arenas) {
            if (arena) data.arena.attach(std::move(*arena));
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (usable[i]) data.entries[kept++] = data.entries[i];
    }
    data.entries.resize(kept);
    return data;
}

int32_t api_view_set_completions(uint64_t runner_index, uint32_t view_id, uint32_t query,
                                 plugin_api::completion_result_t const& list) {
    if (tandril_text_control* control = plugin_views().control_of(view_id)) {
        control->deliver_completions(int(runner_index), query, decode_plugin_completions(list, global_task_pool()));
    }
    return 0;
}
