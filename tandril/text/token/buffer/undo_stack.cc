/*
 * Keeps an ordered vector of owned undo groups beside a running count of those that change text.
 * Whatever adds or removes a group adjusts both, so the count holds as long as a stored group's
 * changes_text() gives the same answer when it leaves as when it entered.
 */
#include "tandril/text/token/buffer/undo_stack.h"

#include "tandril/text/token/buffer/undo_group.h"

void undo_group_deleter::operator()(undo_group* group) const { delete group; }

undo_group* undo_stack::newest_text_changing() const {
    if (text_changing == 0) return nullptr;
    for (size_t i = groups.size(); i-- > 0;)
        if (groups[i]->changes_text()) return groups[i].get();
    return nullptr;
}

void undo_stack::push(undo_group_ptr group) {
    if (group->changes_text()) ++text_changing;
    groups.push_back(std::move(group));
}

undo_group_ptr undo_stack::pop() {
    // The stack must not be empty: back() and pop_back() are undefined on an empty vector.
    undo_group_ptr group = std::move(groups.back());
    groups.pop_back();
    if (group->changes_text()) --text_changing;
    return group;
}

undo_group_ptr undo_stack::remove_at(size_t i) {
    // Moving the pointer out first leaves a null slot, so erase does not delete the group.
    undo_group_ptr group = std::move(groups[i]);
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
    if (group->changes_text()) --text_changing;
    return group;
}

void undo_stack::insert_at(size_t i, undo_group_ptr group) {
    if (group->changes_text()) ++text_changing;
    groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(i), std::move(group));
}

void undo_stack::take_all(undo_stack& other) {
    for (auto& group : other.groups) groups.push_back(std::move(group));
    text_changing += other.text_changing;
    other.groups.clear();
    other.text_changing = 0;
}

void undo_stack::clear() {
    groups.clear();
    text_changing = 0;
}
