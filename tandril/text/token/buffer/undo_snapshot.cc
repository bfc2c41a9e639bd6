/*
 * Stores a snapshot's view states either as one owner with two positions or as a list, and
 * rebuilds full states when they are read. A non-null list_ wins over the single fields, so each
 * setter clears the other form. Copying duplicates the list, while the extras its states point to
 * stay shared.
 */
#include "tandril/text/token/buffer/undo_snapshot.h"

#include <utility>

undo_view_states::undo_view_states(undo_view_states const& other)
    : single_owner_(other.single_owner_),
      single_a_(other.single_a_),
      single_b_(other.single_b_),
      list_(other.list_ ? std::make_unique<std::vector<undo_view_state> const>(*other.list_) : nullptr) {}

undo_view_states& undo_view_states::operator=(undo_view_states const& other) {
    // The copy is complete before the move replaces anything, so a failed allocation leaves this
    // object as it was.
    if (this != &other) *this = undo_view_states(other);
    return *this;
}

bool undo_view_states::fits_in_place(SelectionSet const& selection) {
    return selection.size() == 1 && selection[0].xpos == SelectionRegion().xpos;
}

void undo_view_states::set_single(weak_ref<TextBufferSelection> owner, SelectionRegion const& region) {
    list_.reset();
    single_owner_ = std::move(owner);
    single_a_ = region.a;
    single_b_ = region.b;
}

void undo_view_states::assign(std::vector<undo_view_state> states) {
    single_owner_ = weak_ref<TextBufferSelection>();
    list_ = states.empty() ? nullptr : std::make_unique<std::vector<undo_view_state> const>(std::move(states));
}

undo_view_state undo_view_states::operator[](size_t i) const {
    if (list_) return (*list_)[i];
    // Without a list, i is not looked at; the state is built afresh with null extras.
    undo_view_state state;
    state.owner = single_owner_;
    state.selection.push_back(SelectionRegion(single_a_, single_b_));
    return state;
}

std::vector<undo_view_state> undo_view_states::all() const {
    if (list_) return *list_;
    std::vector<undo_view_state> states;
    if (single_owner_) states.push_back((*this)[0]);
    return states;
}
