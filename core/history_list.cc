/*
 * Adding steps the head of a ring back by one slot, so positions count from newest to oldest
 * without moving any entry. Removing one shifts the entries on one side of it and moves the
 * per-position edits along. Adding and loading both finish by resetting the edits and then
 * notifying, so a listener that reads at() sees the new entries and no stale edits.
 */
#include "core/history_list.h"

#include <algorithm>
#include <utility>

namespace {

// Longer entries are not written to sessions.
constexpr size_t max_saved_length = 65536;

// at() returns a reference, so its empty result needs an object that outlives the call.
std::string const empty_text;

}  // namespace

history_list::history_list(int flags) : flags_(flags) { reset_edits(); }

history_list::history_list(history_list const& other)
    : flags_(other.flags_), edits_(other.edits_), size_(other.size_) {
    // The copy is laid out from slot 0, whatever the other ring's head, which matches head_
    // starting at 0 here.
    for (int pos = 0; pos < size_; ++pos) entries_[pos] = other.entry(pos);
}

void history_list::add(std::string&& text) {
    if (flags_ & remove_duplicates) {
        // Starts at 1 because an equal newest entry is left in place by the skip below.
        for (int pos = 1; pos < size_; ++pos) {
            if (entry(pos) == text) {
                remove_at(pos);
                break;
            }
        }
    }
    bool skip = (text.empty() && !(flags_ & allow_empty)) || (size_ > 0 && entry(0) == text);
    if (!skip) {
        // Stepping the head back onto a full ring overwrites the oldest entry.
        head_ = (head_ + capacity - 1) % capacity;
        entries_[head_] = std::move(text);
        size_ = std::min(size_ + 1, capacity);
    }
    // Runs for a skipped text too: entering the newest text again still drops the edits and lets
    // listeners clear their input.
    reset_edits();
    notify(!(flags_ & keep_input));
}

void history_list::remove(std::string const& text) {
    // From oldest to newest, since remove_at renumbers only the positions beyond pos, which have
    // been checked already.
    for (int pos = size_ - 1; pos >= 0; --pos) {
        if (entry(pos) == text) remove_at(pos);
    }
}

void history_list::clear() {
    for (int pos = 0; pos < size_; ++pos) entry(pos) = std::string();
    head_ = 0;
    size_ = 0;
    notify(true);
}

std::string const& history_list::at(int pos) const {
    if (!edits_.empty() && pos >= -1 && pos < capacity) {
        // Slot 0 belongs to position -1, hence the shift by one. An empty edit falls through to
        // the entry, except at -1, which has no entry behind it.
        std::string const& edit = edits_[pos + 1];
        if (pos == -1 || !edit.empty()) return edit;
    }
    if (pos < 0 || pos >= size_) return empty_text;
    return entry(pos);
}

void history_list::set_edit(int pos, std::string const& text) {
    if (edits_.empty() || pos < -1 || pos >= capacity) return;
    edits_[pos + 1] = text;
}

void history_list::add_listener(listener* l) { listeners_.push_back(l); }

void history_list::remove_listener(listener* l) {
    auto it = std::find(listeners_.begin(), listeners_.end(), l);
    if (it != listeners_.end()) listeners_.erase(it);
}

value history_list::to_value() const {
    value_array out;
    out.reserve(size_);
    for (int pos = 0; pos < size_; ++pos) {
        // 65535 bytes are still saved, 65536 are not.
        if (entry(pos).size() < max_saved_length) out.emplace_back(entry(pos));
    }
    return value(std::move(out));
}

bool history_list::from_value(value const& v) {
    for (int pos = 0; pos < size_; ++pos) entry(pos) = std::string();
    head_ = 0;
    size_ = 0;
    bool is_array = v.kind() == vkARRAY;
    if (is_array) {
        for (value const& element : v.as_array()) {
            if (size_ == capacity) break;
            // With head_ at 0, slot and position coincide, so appending keeps the array's order.
            if (element.kind() == vkSTRING) entries_[size_++] = element.as_string();
        }
    }
    reset_edits();
    notify(!(flags_ & keep_input));
    return is_array;
}

void history_list::remove_at(int pos) {
    // Close the gap from the shorter side.
    if (pos < size_ - 1 - pos) {
        // With 10 entries and pos 2, entries 1 and 0 move up and the head advances; with pos 7,
        // entries 8 and 9 move down instead.
        for (int k = pos; k > 0; --k) entry(k) = std::move(entry(k - 1));
        entry(0) = std::string();
        head_ = (head_ + 1) % capacity;
    } else {
        for (int k = pos; k < size_ - 1; ++k) entry(k) = std::move(entry(k + 1));
        entry(size_ - 1) = std::string();
    }
    --size_;
    // The edits follow their entries.
    if (!edits_.empty()) {
        // Erasing one slot and appending an empty one keeps the length at capacity + 1, which at()
        // and set_edit() index without checking the vector's size.
        edits_.erase(edits_.begin() + pos + 1);
        edits_.emplace_back();
    }
}

void history_list::reset_edits() {
    edits_.clear();
    if (flags_ & keep_edits) edits_.resize(capacity + 1);
}

void history_list::notify(bool clear_input) {
    // Walk a copy, so a listener may remove itself or others while it is
    // told; one removed before its turn is not told.
    std::vector<listener*> listeners = listeners_;
    for (listener* l : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) {
            l->history_changed(clear_input);
        }
    }
}
