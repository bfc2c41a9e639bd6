#include "plugin/host/completion_requests.h"

#include "plugin/host/plugin_view_registry.h"
#include "tandril/text/control/tandril_text_control.h"

completion_data decode_plugin_completions(plugin_api::completion_result_t const& list) {
    completion_data data;
    data.flags = list.flags;
    data.entries.reserve(list.items.size());
    for (plugin_api::api_completion_item const& item : list.items) {
        plugin_api::completion_item_tail const tail = item.fields();
        if (tail.text_length() != item.text_length) continue;
        char const* at = item.text;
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
        completion_entry entry;
        if (!set_completion_texts(&entry, texts, &data.arena)) continue;
        entry.kind_letter = tail.kind_letter;
        entry.kind = tail.kind_id;
        entry.format = tail.format;
        entry.flags = tail.flags;
        entry.origin = completion_from_plugin;
        data.entries.push_back(entry);
    }
    return data;
}

int32_t api_view_set_completions(uint64_t runner_index, uint32_t view_id, uint32_t query,
                                 plugin_api::completion_result_t const& list) {
    if (tandril_text_control* control = plugin_views().control_of(view_id)) {
        control->deliver_completions(int(runner_index), query, decode_plugin_completions(list));
    }
    return 0;
}
