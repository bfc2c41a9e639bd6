/*
 * Walks from the session through "windows" and "buffers" to an entry and stores the text made for
 * it.
 */
#include "app/session/deferred_contents.h"

#include <utility>

namespace {

value* element(value* array, int64_t index) {
    if (!array || array->kind() != vkARRAY || index < 0 || size_t(index) >= array->as_array().size()) return nullptr;
    return &array->as_array()[size_t(index)];
}

value* member(value* object, char const* key) {
    value* found = nullptr;
    return object && object->kind() == vkOBJECT && object->find_member(key, &found) ? found : nullptr;
}

}  // namespace

void fill_deferred_contents(value* session, std::vector<deferred_contents> texts) {
    value* windows = member(session, "windows");
    for (deferred_contents& t : texts) {
        // Both helpers accept null, so a wrong kind, missing key or bad index anywhere on the path
        // ends as a null entry.
        value* entry = element(member(element(windows, int64_t(t.window)), "buffers"), t.buffer);
        if (!entry || entry->kind() != vkOBJECT) continue;
        // The function runs only once its place is found, so a dropped text is never made.
        entry->as_object()["contents"] = value(std::move(t.text)());
    }
}
