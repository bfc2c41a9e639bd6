#pragma once
// completion_entry: one auto-complete candidate, whatever it came from
// (plug-ins, the project index, snippets, completion files, buffer words),
// and completion_data, a list of them with the arena that holds their texts.
// The plug-in host decodes plug-in completions into these, so they live
// here, below the text engine that merges and ranks them.

#include <cstdint>
#include <vector>

#include "core/memory_arena.h"
#include "core/substring.h"

// How the completion text is used.
enum completion_format : uint8_t {
    completion_format_text = 0,
    completion_format_snippet = 1,
    completion_format_command = 2,
};

// Where an entry came from.
enum completion_entry_origin : uint8_t {
    completion_from_project_index = 1,
    completion_from_plugin = 2,
    completion_from_buffer_words = 3,
    completion_from_completion_file = 4,
    completion_from_snippet_file = 5,
};

// completion_entry::flags.
constexpr uint8_t completion_keep_prefix = 0x01;
// An exact match of the whole trigger ranks first.
constexpr uint8_t completion_exact_first = 0x02;

// completion_data::flags, as plug-ins return them; other bits are carried.
constexpr uint32_t no_word_completions = 0x08;
constexpr uint32_t no_snippet_completions = 0x10;
constexpr uint32_t requery_on_typing = 0x20;
constexpr uint32_t tall_list = 0x40;

// The widest texts the length fields hold.
constexpr unsigned long max_short_completion_text = 255;
constexpr unsigned long max_long_completion_text = 65535;

// Texts are UTF-8 without a terminator, in the arena of the list that holds
// the entry.
struct completion_entry {
    char32_t kind_letter = 0;  // 0 = no badge
    char const* trigger = nullptr;
    char const* annotation = nullptr;
    char const* details = nullptr;
    // Empty: the trigger is inserted.
    char const* completion = nullptr;
    char const* kind_description = nullptr;
    // Set only for project-index words.
    float weight = 0;
    uint16_t details_length = 0;
    uint16_t completion_length = 0;
    uint8_t kind = 0;  // symbol_kind
    uint8_t trigger_length = 0;
    uint8_t annotation_length = 0;
    uint8_t kind_description_length = 0;
    uint8_t format = completion_format_text;
    uint8_t origin = 0;
    uint8_t flags = 0;

    substring trigger_text() const { return substring(trigger, trigger + trigger_length); }
    substring annotation_text() const { return substring(annotation, annotation + annotation_length); }
    substring details_text() const { return substring(details, details + details_length); }
    substring completion_text() const { return substring(completion, completion + completion_length); }
    substring kind_description_text() const {
        return substring(kind_description, kind_description + kind_description_length);
    }

    // The completion inserts just the trigger, so entries with one trigger
    // may be folded into one.
    bool is_foldable() const {
        substring const text = completion_text();
        if (!text.empty() && text != trigger_text()) return false;
        return format == completion_format_text || (format == completion_format_snippet && !text.find('$'));
    }
    // Says nothing beyond its word.
    bool is_bare() const {
        return is_foldable() && annotation_length == 0 && details_length == 0 && kind == 0 &&
               kind_description_length == 0 && kind_letter == 0;
    }
};

inline bool operator==(completion_entry const& a, completion_entry const& b) {
    return a.trigger_text() == b.trigger_text() && a.completion_text() == b.completion_text() &&
           a.annotation_text() == b.annotation_text() && a.format == b.format &&
           a.details_text() == b.details_text() && a.kind_description_text() == b.kind_description_text() &&
           a.kind == b.kind && a.kind_letter == b.kind_letter;
}

// The texts of an entry before they are stored in one.
struct completion_texts {
    substring trigger;
    substring annotation;
    substring details;
    substring completion;
    substring kind_description;
};

// The longest prefix of `text` of at most `limit` bytes that does not end
// inside a UTF-8 sequence.
inline substring cut_at_character(substring text, unsigned long limit) {
    if (text.length() <= limit) return text;
    char const* end = text.begin + limit;
    while (end > text.begin && (static_cast<unsigned char>(*end) & 0xC0) == 0x80) --end;
    return substring(text.begin, end);
}

// Points the entry at the texts, copied into `arena` unless it is null. A
// trigger or completion too long for its field makes the entry unusable
// (false, entry untouched): cut, it would insert the wrong text. The other
// texts only show, so they are cut at a character boundary instead.
inline bool set_completion_texts(completion_entry* entry, completion_texts texts, memory_arena* arena) {
    if (texts.trigger.length() > max_short_completion_text) return false;
    if (texts.completion.length() > max_long_completion_text) return false;
    texts.annotation = cut_at_character(texts.annotation, max_short_completion_text);
    texts.details = cut_at_character(texts.details, max_long_completion_text);
    texts.kind_description = cut_at_character(texts.kind_description, max_short_completion_text);
    if (arena) {
        for (substring* text :
             {&texts.trigger, &texts.annotation, &texts.details, &texts.completion, &texts.kind_description}) {
            *text = dupstr(*text, arena);
        }
    }
    entry->trigger = texts.trigger.begin;
    entry->trigger_length = static_cast<uint8_t>(texts.trigger.length());
    entry->annotation = texts.annotation.begin;
    entry->annotation_length = static_cast<uint8_t>(texts.annotation.length());
    entry->details = texts.details.begin;
    entry->details_length = static_cast<uint16_t>(texts.details.length());
    entry->completion = texts.completion.begin;
    entry->completion_length = static_cast<uint16_t>(texts.completion.length());
    entry->kind_description = texts.kind_description.begin;
    entry->kind_description_length = static_cast<uint8_t>(texts.kind_description.length());
    return true;
}

// The result of one completion query.
struct completion_data {
    std::vector<completion_entry> entries;
    memory_arena arena{4096};
    uint32_t flags = 0;
};
