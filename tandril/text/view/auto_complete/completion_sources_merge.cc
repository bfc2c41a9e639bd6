/*
 * Puts the gathered sources into one list and folds foldable entries that share a trigger. Plug-in
 * entries go first, so later sources fold into them rather than the other way round; snippets
 * bypass the folding, and completion-file records and buffer words pass through it last. A single
 * trigger index serves the whole merge, and its keys view texts of stored entries, so those texts
 * must stay in place while it is in use.
 */
#include "tandril/text/view/auto_complete/completion_sources_merge.h"

#include <utility>

#include "core/string_buffer.h"
#include "core/utf_conversions.h"

namespace {

substring stored_copy(substring text, memory_arena* arena) { return arena ? dupstr(text, arena) : text; }

void copy_texts_into(completion_entry* entry, memory_arena* arena) {
    // The lengths are left alone, since a copy is as long as its source; only the pointers change.
    if (!arena) return;
    entry->trigger = dupstr(entry->trigger_text(), arena).begin;
    entry->annotation = dupstr(entry->annotation_text(), arena).begin;
    entry->details = dupstr(entry->details_text(), arena).begin;
    entry->completion = dupstr(entry->completion_text(), arena).begin;
    entry->kind_description = dupstr(entry->kind_description_text(), arena).begin;
}

void append_entry(std::vector<completion_entry>* entries, completion_entry entry, memory_arena* arena) {
    copy_texts_into(&entry, arena);
    entries->push_back(entry);
}

// The bare earlier entry takes what the newcomer says about the word.
void take_description(completion_entry* earlier, completion_entry const& newcomer, memory_arena* arena) {
    // The earlier entry keeps its place, trigger, format, flags and origin; only the description
    // moves over.
    substring const annotation = stored_copy(newcomer.annotation_text(), arena);
    substring const details = stored_copy(newcomer.details_text(), arena);
    substring const kind_description = stored_copy(newcomer.kind_description_text(), arena);
    earlier->annotation = annotation.begin;
    earlier->annotation_length = newcomer.annotation_length;
    earlier->details = details.begin;
    earlier->details_length = newcomer.details_length;
    earlier->kind_description = kind_description.begin;
    earlier->kind_description_length = newcomer.kind_description_length;
    earlier->kind = newcomer.kind;
    earlier->kind_letter = newcomer.kind_letter;
}

bool is_separator(char32_t c, std::u32string const& separators) {
    return c == U'-' || separators.find(c) != std::u32string::npos;
}

// The byte length of the leading characters that are word separators or '-'.
unsigned long leading_separator_bytes(substring text, std::u32string const& separators) {
    unsigned int state = 0;
    char32_t c = 0;
    char const* start = text.begin;
    for (char const* p = text.begin; p != text.end; ++p) {
        if (decode_utf8(&state, &c, static_cast<unsigned char>(*p)) != 0) continue;
        if (!is_separator(c, separators)) break;
        // Start advances only after a complete character proved to be a separator, so the cut
        // never falls inside a multi-byte one. A text made of separators alone gives its full
        // length.
        start = p + 1;
    }
    return static_cast<unsigned long>(start - text.begin);
}

void add_completion_file_record(completion_merge_input& input, completion_file_entry const& record,
                                completion_trigger_index* index, completion_data* out) {
    input.exclusions.insert(convert_utf8_to_utf32(record.trigger));
    substring written = record.trigger;
    substring annotation = record.annotation;
    if (char const* tab = written.find('\t')) {
        // Text after a tab serves as annotation only when the record has none: "div\tTag" becomes
        // trigger "div" annotated "Tag".
        if (annotation.empty()) annotation = substring(tab + 1, written.end);
        written = substring(written.begin, tab);
    }
    substring trigger = written.substr(leading_separator_bytes(written, input.word_separators));
    // "--color" loses 2 bytes and is offered as "color", provided 'c' is no separator. The written
    // form then replaces any annotation, so the user still sees what the record stands for.
    if (trigger.length() != written.length()) annotation = written;
    if (trigger.empty()) return;
    completion_entry entry;
    entry.kind_letter = record.kind_letter;
    entry.kind = static_cast<uint8_t>(record.kind);
    entry.format = completion_format_snippet;
    entry.origin = completion_from_completion_file;
    completion_texts const texts{trigger, annotation, record.details, record.contents, record.kind_name};
    if (!set_completion_texts(&entry, texts, nullptr)) return;
    add_completion_entry(&out->entries, index, entry, &out->arena);
}

void add_buffer_word(completion_merge_input& input, u32substring word, string_buffer* scratch,
                     completion_trigger_index* index, completion_data* out) {
    if (input.exclusions.find(word) != input.exclusions.end().position()) return;
    completion_entry entry;
    entry.origin = completion_from_buffer_words;
    // The word's UTF-8 form lives in the scratch buffer, which the next word reuses; the arena
    // passed below gives a stored entry its own copy.
    if (!set_completion_texts(&entry, {convert_utf32_to_utf8(word, scratch), {}, {}, {}, {}}, nullptr)) return;
    add_completion_entry(&out->entries, index, entry, &out->arena);
}

}  // namespace

void add_completion_entry(std::vector<completion_entry>* entries, completion_trigger_index* trigger_index,
                          completion_entry const& entry, memory_arena* arena) {
    if (!entry.is_foldable()) {
        // Entries that are not foldable never enter the index, so repeats of them all stay in the
        // list.
        append_entry(entries, entry, arena);
        return;
    }
    substring const trigger = entry.trigger_text();
    unsigned long const hash = hash_value(trigger);
    unsigned slot;
    if (trigger_index->find_slot(hash, trigger, &slot)) {
        // This reference holds only until the next append, which may move the vector's storage.
        completion_entry& earlier = (*entries)[trigger_index->at(slot).second];
        if (entry.is_bare()) return;
        if (earlier.is_bare()) {
            take_description(&earlier, entry, arena);
            return;
        }
    }
    // Reached when the trigger is new or both entries carry a description. After "foo" annotated
    // "int", a "foo" annotated "str" becomes a second entry. The completion is cleared because a
    // foldable entry inserts its trigger.
    completion_entry stored = entry;
    stored.completion = nullptr;
    stored.completion_length = 0;
    append_entry(entries, stored, arena);
    if (!trigger_index->find_slot(hash, trigger, &slot)) {
        // The key must view the stored entry's trigger, not the local one, which for a buffer word
        // points into the scratch buffer. When the trigger is already present, the index keeps
        // pointing at the first entry.
        trigger_index->insert_at(slot, hash, std::pair(entries->back().trigger_text(), entries->size() - 1));
    }
}

void merge_completions(completion_merge_input& input, completion_data* out) {
    if (input.pick_words) {
        collect_completion_words(input.word_text, input.minimum_word_length, input.word_position, &input.word_arena,
                                 &input.words);
    }
    completion_trigger_index index;
    if (!input.snippets_only) {
        // The sum is an upper bound, as folding and skipping only lower the count.
        out->entries.reserve(input.plugin_results.entries.size() + input.snippet_entries.size() +
                             input.completion_file_records.size() + input.words.size());
        for (completion_entry const& entry : input.plugin_results.entries) {
            add_completion_entry(&out->entries, &index, entry, nullptr);
        }
        // Plug-in entries were added without copying, so their arena has to pass to the result;
        // otherwise their texts would go away with the input.
        out->arena.attach(std::move(input.plugin_results.arena));
    }
    // Snippets go in without touching the index: they neither fold into plug-in entries nor absorb
    // later ones.
    out->entries.insert(out->entries.end(), input.snippet_entries.begin(), input.snippet_entries.end());
    for (completion_file_entry const& record : input.completion_file_records) {
        add_completion_file_record(input, record, &index, out);
    }
    string_buffer scratch;
    for (u32substring word : input.words) add_buffer_word(input, word, &scratch, &index, out);
}
