#include "core/selection_history_store.h"

#include <set>
#include <utility>

selection_history_store::selection_history_store(unsigned long capacity)
    : slots(capacity == 0 ? 1 : capacity), head(slots.size()), tail(slots.size()) {}

void selection_history_store::add(std::string key, std::string value) {
    for (unsigned long k = size(); k-- > 0;)
        if (at(k).key == key) remove_at(k);
    if (size() == capacity()) pop_back();
    push_front({std::move(key), std::move(value)});
}

void selection_history_store::clear() {
    while (!empty()) pop_back();
    head = tail = capacity();
}

void selection_history_store::push_front(selection_history_entry entry) {
    if (head == 0) {
        head += capacity();
        tail += capacity();
    }
    --head;
    slot(0) = std::move(entry);
}

void selection_history_store::pop_back() {
    slot(size() - 1) = {};
    --tail;
}

void selection_history_store::remove_at(unsigned long k) {
    unsigned long const n = size();
    if (k < n - 1 - k) {
        // Fewer pairs before it: move them one towards the back.
        for (unsigned long i = k; i > 0; --i) slot(i) = std::move(slot(i - 1));
        slot(0) = {};
        ++head;
    } else {
        for (unsigned long i = k; i + 1 < n; ++i) slot(i) = std::move(slot(i + 1));
        pop_back();
    }
}

std::string check_selection_history_store(selection_history_store const& store) {
    if (store.head > store.tail) return "head is past tail";
    if (store.size() > store.capacity()) return "more pairs than the capacity";
    std::set<std::string> keys;
    for (unsigned long k = 0; k < store.size(); ++k)
        if (!keys.insert(store.at(k).key).second) return "the key \"" + store.at(k).key + "\" is held twice";
    return {};
}
