#include "plugin/host/completion_request.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "index/symbols/word_punctuation.h"

namespace {

bool is_punctuation(char c) { return is_trailing_word_punctuation(static_cast<unsigned char>(c)); }

bool ends_in_punctuation(substring text) { return !text.empty() && is_punctuation(text.end[-1]); }

bool starts_with(substring text, substring start) {
    return text.length() >= start.length() && std::equal(start.begin, start.end, text.begin);
}

bool closing_bracket(char c) { return c == ')' || c == ']'; }

// The word's trailing characters that the text after the caret repeats go.
substring cut_before_following(substring w, substring following) {
    if (following.empty() || w.empty()) return w;
    if (is_punctuation(w.end[-1])) {
        unsigned long trailing = 0;
        while (trailing < w.length() && is_punctuation(w.end[-1 - long(trailing)])) ++trailing;
        for (unsigned long length = trailing; length > 0; --length) {
            if (length > w.length()) continue;
            substring const tail(w.end - length, w.end);
            if (starts_with(following, tail) && !closing_bracket(tail.begin[0])) w.end -= length;
        }
        return w;
    }
    char const* p = w.begin;
    while (p != w.end && is_punctuation(*p)) ++p;
    while (p != w.end && !is_punctuation(*p)) ++p;
    for (; p != w.end; ++p) {
        if (is_punctuation(*p) && !closing_bracket(*p) && starts_with(following, substring(p, w.end))) {
            return substring(w.begin, p);
        }
    }
    return w;
}

}  // namespace

substring word_key(substring word) { return trim_trailing_word_punctuation(word); }

bool shape_word_completion(substring word, substring following, completion_entry* entry, memory_arena* arena,
                           string_buffer* scratch) {
    substring const w = cut_before_following(word, following);
    char const last = w.empty() ? '\0' : w.end[-1];
    if (last != '(' && last != '[') {
        if (w.length() > max_short_completion_text) return false;
        substring const trigger = dupstr(w, arena);
        entry->trigger = trigger.begin;
        entry->trigger_length = static_cast<uint8_t>(trigger.length());
        entry->completion = nullptr;
        entry->completion_length = 0;
        entry->format = completion_format_text;
        return true;
    }
    char const closing = last == '(' ? ')' : ']';
    if (w.length() + 1 > max_short_completion_text) return false;
    *scratch = w;
    scratch->append(&closing, 1);
    substring const trigger = scratch->copy_to(arena);
    *scratch = w;
    scratch->append(substring("$0"));
    scratch->append(&closing, 1);
    substring const completion = scratch->copy_to(arena);
    entry->trigger = trigger.begin;
    entry->trigger_length = static_cast<uint8_t>(trigger.length());
    entry->completion = completion.begin;
    entry->completion_length = static_cast<uint16_t>(completion.length());
    entry->format = completion_format_snippet;
    return true;
}

completion_request::completion_request(std::string opening_prefix, std::string following_text, bool speculative,
                                       uint64_t expected_answers, uint64_t runner_count, result_callback callback)
    : opening_prefix(std::move(opening_prefix)),
      following_text(std::move(following_text)),
      speculative(speculative),
      expected_answers(expected_answers),
      callback(std::move(callback)),
      runner_results(runner_count) {}

bool completion_request::add_plugin_result(uint64_t runner, completion_data&& list) {
    if (runner < runner_results.size()) runner_results[runner] = std::move(list);
    ++answers;
    try_merge();
    return answers >= expected_answers;
}

void completion_request::add_word_completions(memory_arena&& arena, std::vector<word_completion> ranked) {
    word_arena = std::move(arena);
    words = std::move(ranked);
    words_ready = true;
    try_merge();
}

void completion_request::stop_waiting() {
    answers = std::max(answers, expected_answers);
    try_merge();
}

std::vector<completion_entry> completion_request::reorder_by_words(std::vector<completion_entry>&& merged,
                                                                   memory_arena* arena,
                                                                   string_buffer* scratch) const {
    std::unordered_map<std::string_view, size_t> last_word_of_key;
    last_word_of_key.reserve(2 * words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        substring const key = word_key(words[i].text);
        last_word_of_key[std::string_view(key.begin, key.length())] = i;
    }
    std::vector<std::pair<size_t, size_t>> pairs;
    std::vector<completion_entry> unmatched;
    for (size_t i = 0; i < merged.size(); ++i) {
        substring const key = word_key(merged[i].trigger_text());
        auto const found = last_word_of_key.find(std::string_view(key.begin, key.length()));
        if (found != last_word_of_key.end()) {
            pairs.emplace_back(found->second, i);
        } else {
            unmatched.push_back(merged[i]);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    std::vector<completion_entry> out;
    out.reserve(merged.size() + words.size());
    for (auto const& [word_index, i] : pairs) {
        completion_entry entry = merged[i];
        word_completion const& word = words[word_index];
        entry.weight = word.score;
        substring const trigger = entry.trigger_text();
        substring const completion = entry.completion_text();
        if (entry.format == completion_format_text && !trigger.empty() && !ends_in_punctuation(trigger) &&
            (completion.empty() || completion == trigger) && ends_in_punctuation(word.text)) {
            shape_word_completion(word.text, substring(following_text), &entry, arena, scratch);
        }
        out.push_back(entry);
    }
    out.insert(out.end(), unmatched.begin(), unmatched.end());
    return out;
}

void completion_request::add_words(std::vector<completion_entry>* out, memory_arena* arena,
                                   string_buffer* scratch) const {
    std::unordered_set<std::string> keys;
    keys.reserve(2 * out->size());
    for (completion_entry const& entry : *out) keys.insert(word_key(entry.trigger_text()).str());
    for (word_completion const& word : words) {
        substring const key = word_key(word.text);
        if (key.empty() || (!keys.empty() && keys.count(key.str())) || word.text == substring(opening_prefix)) {
            continue;
        }
        completion_entry entry;
        if (!shape_word_completion(word.text, substring(following_text), &entry, arena, scratch)) continue;
        entry.origin = completion_from_project_index;
        entry.weight = word.score;
        out->push_back(entry);
    }
}

void completion_request::try_merge() {
    if (callback_used || answers < expected_answers || !words_ready) return;
    callback_used = true;
    completion_data result;
    std::vector<completion_entry> merged;
    for (completion_data& runner_result : runner_results) {
        result.arena.attach(std::move(runner_result.arena));
        merged.insert(merged.end(), runner_result.entries.begin(), runner_result.entries.end());
        result.flags |= runner_result.flags;
        runner_result.entries.clear();
    }
    if (speculative && words.empty()) merged.clear();
    string_buffer scratch;
    result.entries =
        (result.flags & keep_plugin_order) ? std::move(merged) : reorder_by_words(std::move(merged), &result.arena, &scratch);
    if (result.flags & no_word_completions) {
        result.flags |= no_word_completions | tall_list;
    } else {
        add_words(&result.entries, &result.arena, &scratch);
        result.flags |= no_word_completions;
    }
    result.arena.attach(std::move(word_arena));
    result_callback call = std::move(callback);
    callback = {};
    if (call) std::move(call)(std::move(result));
}
