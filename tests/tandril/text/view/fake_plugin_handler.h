#pragma once
// A plug-in handler for completion tests: it takes every request, records
// it, and answers on the main queue after `delay_ms` (on whatever clock the
// test gave the queue) with copies of the canned entries and flags.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/main_thread_queue.h"
#include "plugin/plugin_handler.h"

struct canned_completion {
    std::string trigger;
    std::string annotation;
    std::string details;
    std::string completion;
    std::string kind_description;
    uint8_t kind = 0;
    char32_t kind_letter = 0;
    uint8_t format = completion_format_text;
    uint8_t origin = completion_from_plugin;
    uint8_t flags = 0;
    float weight = 0;
};

struct recorded_completion_request {
    std::string query_prefix;
    std::string current_prefix;
    std::vector<int64_t> locations;
    bool likely = false;
};

class fake_plugin_handler : public plugin_handler {
public:
    bool on_query_completions(substring query_prefix, substring current_prefix,
                              std::vector<int64_t> const& locations, bool likely,
                              function<void(completion_data&&) &&>&& callback) override {
        requests.push_back({query_prefix.str(), current_prefix.str(), locations, likely});
        completion_data answer;
        answer.flags = flags;
        for (canned_completion const& canned : entries) {
            completion_entry entry;
            entry.kind = canned.kind;
            entry.kind_letter = canned.kind_letter;
            entry.format = canned.format;
            entry.origin = canned.origin;
            entry.flags = canned.flags;
            entry.weight = canned.weight;
            completion_texts const texts{canned.trigger, canned.annotation, canned.details, canned.completion,
                                         canned.kind_description};
            if (set_completion_texts(&entry, texts, &answer.arena)) answer.entries.push_back(entry);
        }
        px_run_on_main_thread(
            [answer = std::move(answer), callback = std::move(callback)]() mutable {
                std::move(callback)(std::move(answer));
            },
            delay_ms);
        return true;
    }

    std::vector<canned_completion> entries;
    // Any of 0x08, 0x10, 0x20, 0x40 and the bits carried along.
    uint32_t flags = 0;
    int delay_ms = 0;
    std::vector<recorded_completion_request> requests;
};
