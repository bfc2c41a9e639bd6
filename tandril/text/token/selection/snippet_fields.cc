/*
 * Keeps a list of fields and an index into it; additions grow the list on demand, while stepping
 * moves the index unchecked. Work on the current field goes through a lookup that gives null for
 * an index outside the list. Stickiness is stored in the tracked points, so marking must be run
 * again after the index or the fields change.
 */
#include "tandril/text/token/selection/snippet_fields.h"

#include <utility>

void SnippetFields::grow_to(uint32_t field) {
    if (fields_.size() <= field) fields_.resize(size_t{field} + 1);
}

snippet_field* SnippetFields::current_field() {
    // A negative index turns into a huge unsigned one, so the single comparison rejects both ends.
    auto const index = static_cast<uint32_t>(current_);
    return index < fields_.size() ? &fields_[index] : nullptr;
}

void SnippetFields::set(uint32_t field, point_id_pair region) {
    grow_to(field);
    fields_[field].regions.push_back(region);
}

void SnippetFields::add_transform(uint32_t field, snippet_transform transform) {
    grow_to(field);
    fields_[field].transforms.push_back(std::move(transform));
}

void SnippetFields::replace_current(SnippetFields const& other) {
    // An index that names no field has nothing to replace.
    if (!current_field()) return;
    auto const at = fields_.begin() + current_;
    // Copied first: other may be this object.
    std::vector<snippet_field> incoming = other.fields_;
    auto const after = fields_.erase(at);
    // With fields A, B, C and index 1, incoming X, Y gives A, X, Y, C, and the index now names X.
    fields_.insert(after, incoming.begin(), incoming.end());
}

void SnippetFields::mark_current(TrackedPoints& points) const {
    for (size_t i = 0; i < fields_.size(); ++i) {
        uint8_t const mark = i == static_cast<uint32_t>(current_) ? 1 : 0;
        for (point_id_pair const& region : fields_[i].regions) {
            points.set_sticky(region.first, mark);
            points.set_sticky(region.second, mark);
        }
        for (snippet_transform const& transform : fields_[i].transforms) {
            points.set_sticky(transform.first.first, mark);
            points.set_sticky(transform.first.second, mark);
        }
    }
}

void SnippetFields::clear_current_transforms() {
    if (snippet_field* field = current_field()) field->transforms.clear();
}

void SnippetFields::next_field() {
    // Must come before the move, since the index selects whose transforms are dropped.
    clear_current_transforms();
    ++current_;
}

void SnippetFields::previous_field() {
    clear_current_transforms();
    --current_;
}

void SnippetFields::clear() {
    fields_.assign(1, snippet_field{});
    current_ = 0;
}
