// The buffer's queries that add to what the storage answers: word
// separators, brackets, lines, changes against the reference, phantoms.

#include <algorithm>

#include "tandril/text/syntax/syntax_handle.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/storage/bracket_search.h"
#include "tandril/text/token/storage/completion_word_text.h"
#include "tandril/text/token/storage/line_helpers.h"

// Answers questions about the text by forwarding to the storage or to free functions over it,
// adding what the buffer itself holds: word separators, a cached bracket selector and the change
// tracker. Several change queries test is_tracking() first and answer with something neutral
// without it: an empty result, false, or the region they were given. The phantom methods do change
// the storage; listeners are told after the storage has changed, so they see the new state.
row_column TextBuffer::row_col_utf8(int64_t position) const {
    row_column_units const units = storage_->row_col_units(position);
    return {units.row, units.column_utf8};
}

row_column TextBuffer::row_col_utf16(int64_t position) const {
    row_column_units const units = storage_->row_col_units(position);
    return {units.row, units.column_utf16};
}

void TextBuffer::extract_completions(int64_t position, u32substring prefix, std::vector<std::u32string>* out) {
    storage_->extract_completions(position, prefix, u32substring(word_separators()), out);
}

void TextBuffer::collect_completion_words(int64_t position, unsigned long minimum_length,
                                          std::vector<u32substring>* out, memory_arena* arena) {
    // The search runs on a copy that is destroyed on return, so the substrings placed in out must
    // not point into it. The arena belongs to the caller and outlives the call.
    completion_word_text copied;
    copy_completion_word_text(&copied);
    ::collect_completion_words(copied, minimum_length, position, arena, out);
}

void TextBuffer::copy_completion_word_text(completion_word_text* out) {
    std::u32string separators = word_separators();
    // A hyphen is taken out of the separators so that it does not split a completion word: "./-:"
    // becomes "./:". Only the first hyphen goes, and the buffer's own separators keep theirs.
    // extract_completions passes the full set.
    if (size_t const hyphen = separators.find(U'-'); hyphen != std::u32string::npos) separators.erase(hyphen, 1);
    storage_->copy_completion_word_text(u32substring(separators), out);
}

bool TextBuffer::compiled_syntax_path(std::string* out) const {
    SyntaxHandle* handle = storage_->syntax_handle();
    if (!handle) return false;
    // The lock is held until the path has been copied, so the caller gets a string of its own and
    // no pointer into the compiled syntax. After unlocking, the pointer is only compared with
    // null. When nothing is compiled, out stays untouched.
    handle->lock.lock();
    CompiledSyntax const* compiled = handle->compiled();
    if (compiled) *out = compiled->path;
    handle->lock.unlock();
    return compiled != nullptr;
}

// Both bracket searches fetch the selector here, so a changed syntax is noticed at the next
// search. The selector text is parsed once, on first use.
cached_selector& TextBuffer::bracket_exclusion_selector() {
    if (!bracket_exclusion_parsed) {
        bracket_exclusion.parse("-(comment, string)");
        bracket_exclusion_parsed = true;
    }
    // Cached answers hold for one syntax only. The handles are compared by pointer, and the new
    // one is remembered after the cache is cleared.
    if (bracket_exclusion_syntax != storage_->syntax_handle()) {
        bracket_exclusion.clear_cache();
        bracket_exclusion_syntax = storage_->syntax_handle();
    }
    return bracket_exclusion;
}

SelectionRegion TextBuffer::find_enclosing_brackets(int64_t point, uint32_t mask, int64_t distance) {
    return ::find_enclosing_brackets(storage_.get(), point, mask, distance, bracket_exclusion_selector());
}

int32_t TextBuffer::bracket_balance(SelectionRegion const& region, uint32_t mask, int64_t* out) {
    return ::bracket_balance(storage_.get(), region, mask, bracket_exclusion_selector(), out);
}

int64_t TextBuffer::line_start(int64_t position) const { return ::line_start(*storage_, position); }
int64_t TextBuffer::line_end(int64_t position) const { return ::line_end(*storage_, position); }
bool TextBuffer::is_line_start(int64_t position) const { return ::is_line_start(*storage_, position); }
int64_t TextBuffer::full_line_end(int64_t position) const { return ::full_line_end(*storage_, position); }
SelectionRegion TextBuffer::full_line(int64_t position) const { return ::full_line(*storage_, position); }

SelectionSet TextBuffer::split_by_newlines(SelectionRegion const& region) const {
    return ::split_by_newlines(*storage_, region);
}

SelectionRegion TextBuffer::changed_lines_extent(SelectionRegion const& region) const {
    return ::changed_lines_extent(*storage_, change_tracker_, region);
}

SelectionSet TextBuffer::hunks(SelectionRegion const& region, std::vector<hunk_record>* records) const {
    return change_hunks(*storage_, change_tracker_, region, records);
}

void TextBuffer::modified_regions(SelectionSet* out) const { ::modified_regions(change_tracker_, out); }

SelectionSet TextBuffer::modified_regions_within(SelectionRegion const& region) const {
    SelectionSet within;
    if (!is_tracking()) return within;
    SelectionSet all;
    modified_regions(&all);
    int64_t const lo = region.begin(), hi = region.end();
    for (SelectionRegion const& m : all) {
        // An empty region could never pass the begin < end test below, so it is tested on its own,
        // with both ends of the range included.
        if (m.empty()) {
            if (lo <= m.begin() && m.begin() <= hi) within.add(m);
            continue;
        }
        // Clips to the range: for 10 to 20, a change from 5 to 12 gives 10 to 12, while one from
        // 20 to 25 only touches the end and is dropped.
        int64_t const begin = std::max(lo, m.begin()), end = std::min(hi, m.end());
        if (begin < end) within.add({begin, end});
    }
    return within;
}

// Spans from the first hunk to the last, including unchanged text between them: hunks 10 to 14 and
// 30 to 35 give 10 to 35. The given region comes back when there is no hunk, so the result alone
// does not tell whether one was found.
SelectionRegion TextBuffer::hunk_around(SelectionRegion const& region) const {
    if (!is_tracking()) return region;
    SelectionSet const around = hunks(region);
    if (around.empty()) return region;
    return {around[0].begin(), around[around.size() - 1].end()};
}

std::vector<RevertEdit> TextBuffer::revert_pieces(SelectionSet const& regions) const {
    if (!is_tracking()) return {};
    return change_tracker_.revert_edits(regions);
}

bool TextBuffer::has_hunk_in(SelectionRegion const& lines) const {
    if (!is_tracking()) return false;
    // Positions past either end of the text are brought into it before line_start and line_end see
    // them.
    int64_t const begin = std::clamp<int64_t>(lines.begin(), 0, size());
    int64_t const end = std::clamp<int64_t>(lines.end(), 0, size());
    // Widened to whole lines, so a caret in the middle of a line asks about that entire line.
    SelectionSet const split = split_by_newlines({line_start(begin), line_end(end)});
    for (LineChange kind : change_tracker_.line_change_kinds(split))
        if (kind != LineChange::unchanged) return true;
    return false;
}

int64_t TextBuffer::add_phantom(uint64_t key, SelectionRegion const& region, SP<PhantomObject> object,
                                uint8_t layout_kind) {
    // The counter is raised before use, so successive phantoms get different ids, whatever their
    // key. The id returned is what erase_phantom and query_phantoms take.
    int64_t const id = ++phantom_id_counter;
    storage_->add_phantom(key, static_cast<uint64_t>(id), region, std::move(object), layout_kind);
    fire_phantom_listeners();
    return id;
}

// An erase that finds nothing changes nothing a listener shows: the text
// control would repaint its whole view for it (auto-complete clears its
// preview at every query).
void TextBuffer::erase_phantoms(uint64_t key) {
    size_t const before = storage_->phantom_entries().size();
    storage_->erase_phantoms(key);
    if (storage_->phantom_entries().size() < before) fire_phantom_listeners();
}

void TextBuffer::erase_phantom(int64_t id) {
    // The count before and after shows whether the id was found; an unknown id notifies nobody.
    size_t const before = storage_->phantom_entries().size();
    storage_->erase_phantom(static_cast<uint64_t>(id));
    if (storage_->phantom_entries().size() < before) fire_phantom_listeners();
}

void TextBuffer::erase_empty_phantoms_at(int64_t position) {
    size_t const before = storage_->phantom_entries().size();
    storage_->erase_empty_phantoms_at(position);
    if (storage_->phantom_entries().size() < before) fire_phantom_listeners();
}

void TextBuffer::erase_empty_phantoms_inside(SelectionRegion const& region) {
    size_t const before = storage_->phantom_entries().size();
    storage_->erase_empty_phantoms_inside(region);
    if (storage_->phantom_entries().size() < before) fire_phantom_listeners();
}

SelectionRegion TextBuffer::query_phantoms(int64_t id) const {
    return storage_->phantom_region(static_cast<uint64_t>(id));
}
