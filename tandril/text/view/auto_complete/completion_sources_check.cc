/*
 * Walks a merged list once and returns a message for the first entry that breaks a rule, or an
 * empty string. The rules on single entries come first; the set of triggers seen so far then
 * serves the folding rules, which depend on the order of the list.
 */
#include "tandril/text/view/auto_complete/completion_sources_check.h"

#include <set>

namespace {

bool text_is_sound(char const* text, unsigned long length) { return length == 0 || text != nullptr; }

}  // namespace

std::string check_completion_data(completion_data const& data) {
    std::set<std::string> foldable_triggers;
    for (size_t i = 0; i < data.entries.size(); ++i) {
        completion_entry const& e = data.entries[i];
        std::string const where = "entry " + std::to_string(i) + " (\"" + e.trigger_text().str() + "\")";
        if (e.trigger_length == 0) return "entry " + std::to_string(i) + " has no trigger";
        if (!text_is_sound(e.trigger, e.trigger_length) || !text_is_sound(e.annotation, e.annotation_length) ||
            !text_is_sound(e.details, e.details_length) || !text_is_sound(e.completion, e.completion_length) ||
            !text_is_sound(e.kind_description, e.kind_description_length)) {
            return where + " has a length without a text";
        }
        if (e.format > completion_format_command) return where + " has an unknown format";
        // A range test: it relies on the project index having the lowest origin value and snippet
        // files the highest.
        if (e.origin < completion_from_project_index || e.origin > completion_from_snippet_file) {
            return where + " has an unknown origin";
        }
        // Snippet-file entries are appended without folding.
        if (e.origin == completion_from_snippet_file || !e.is_foldable()) continue;
        if (e.completion_length != 0) return where + " is folded by its trigger but keeps its completion";
        // Described repeats pass: "foo" annotated "int" and then "foo" annotated "str" are both
        // accepted, but a bare "foo" after them is reported, since the merge would have dropped
        // it.
        bool const seen = !foldable_triggers.insert(e.trigger_text().str()).second;
        if (seen && e.is_bare()) return where + " is bare and repeats an earlier trigger";
    }
    return std::string();
}
