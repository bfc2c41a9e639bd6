#pragma once
// selection_history_store: what the user chose for which typed text, as a
// bounded ring of {key, value} pairs, newest first. Adding a pair replaces
// every older pair of the same key; a full ring drops its oldest pair.

#include <string>
#include <vector>

struct selection_history_entry {
    std::string key;
    std::string value;
};

class selection_history_store {
public:
    // A capacity of 0 is taken as 1.
    explicit selection_history_store(unsigned long capacity);

    unsigned long capacity() const { return slots.size(); }
    unsigned long size() const { return tail - head; }
    bool empty() const { return head == tail; }
    // k = 0 is the newest pair.
    selection_history_entry const& at(unsigned long k) const { return slots[(head + k) % slots.size()]; }

    void add(std::string key, std::string value);
    void clear();

private:
    friend std::string check_selection_history_store(selection_history_store const& store);

    void push_front(selection_history_entry entry);
    void pop_back();
    void remove_at(unsigned long k);
    selection_history_entry& slot(unsigned long k) { return slots[(head + k) % slots.size()]; }

    std::vector<selection_history_entry> slots;
    // Unbounded positions; the ring holds pairs head..tail-1.
    unsigned long head;
    unsigned long tail;
};

// The first broken invariant (more pairs than the capacity, a key held
// twice), or empty.
std::string check_selection_history_store(selection_history_store const& store);
