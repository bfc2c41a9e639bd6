#pragma once
// history_list: the most recent texts entered into one input (a find field, a
// goto field, ...), newest first, kept in a ring of 128. Listeners hear of
// every change so that an entry field can clear itself or show the newest
// entry. Session files hold it as an array of strings.

#include <array>
#include <string>
#include <vector>

#include "core/value.h"

class history_list {
public:
    static constexpr int capacity = 128;

    // Flags, or-ed together.
    enum : int {
        // Listeners show the newest entry after a change instead of clearing
        // their input.
        keep_input = 1,
        // Adding a text removes an older equal entry.
        remove_duplicates = 2,
        // Empty texts are added too.
        allow_empty = 4,
        // Texts the user edited while browsing are kept per position until
        // the next add.
        keep_edits = 8,
    };

    class listener {
    public:
        virtual ~listener() = default;
        // After every change. With true the listener clears its input and goes
        // back to the new-entry position; with false it shows the newest entry.
        virtual void history_changed(bool clear_input) = 0;
    };

    // Positions from begin() to end(); dereferencing gives at().
    class iterator {
    public:
        iterator(history_list const* history, int position) : history_(history), position_(position) {}
        std::string const& operator*() const { return history_->at(position_); }
        iterator& operator++() {
            ++position_;
            return *this;
        }
        iterator operator+(int n) const { return {history_, position_ + n}; }
        iterator operator-(int n) const { return {history_, position_ - n}; }
        bool operator!=(iterator const& other) const { return position_ != other.position_; }

    private:
        history_list const* history_;
        int position_;
    };

    explicit history_list(int flags = 0);
    // The same flags, edits and entries; no listeners.
    history_list(history_list const& other);
    history_list& operator=(history_list const&) = delete;

    // Adds text as the newest entry, unless it is empty (without allow_empty)
    // or equals the newest entry, then resets the edits and notifies. When
    // the ring is full the oldest entry goes.
    void add(std::string&& text);
    // Removes every entry equal to text, and the edits of those positions;
    // no notification.
    void remove(std::string const& text);
    // Removes every entry, not the edits, and tells every listener to clear.
    void clear();

    int size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The newest entry; only when not empty.
    std::string const& front() const { return entry(0); }
    // The text shown at a position: the edited text of the position when
    // there is one (-1 being the entry being typed), otherwise the entry.
    // Empty for a position that has neither.
    std::string const& at(int pos) const;
    // Stores an edited text for a position (-1 for the new entry); only with
    // keep_edits. An empty text means not edited.
    void set_edit(int pos, std::string const& text);

    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size_}; }

    void add_listener(listener* l);
    void remove_listener(listener* l);

    // The entries from newest to oldest, leaving out those of 64 KiB or more.
    value to_value() const;
    // Replaces the history with the strings of an array, the first the
    // newest; other elements are skipped, and past 128 the oldest are left
    // out. Resets the edits and notifies. Returns whether v was an array;
    // otherwise the history is left empty.
    bool from_value(value const& v);

private:
    std::string const& entry(int pos) const { return entries_[(head_ + pos) % capacity]; }
    std::string& entry(int pos) { return entries_[(head_ + pos) % capacity]; }
    void remove_at(int pos);
    void reset_edits();
    void notify(bool clear_input);

    int flags_;
    // With keep_edits, slot 0 for the entry being typed and slot p + 1 for
    // position p; empty otherwise.
    std::vector<std::string> edits_;
    // A ring: position p lives at (head_ + p) % capacity.
    std::array<std::string, capacity> entries_;
    int head_ = 0;
    int size_ = 0;
    std::vector<listener*> listeners_;
};
