/*
 * Runs the declaration callbacks of theme classes and numbers the properties they declare.
 * Registration stores a callback in one table and its position in the descriptor; start-up walks
 * the table, and a callback can pull its parent's forward through ensure_theme_class. Finalising a
 * descriptor empties its table entry, which keeps the callback from running again.
 */
#include "ui/theme/theme_class.h"

#include <algorithm>
#include <cassert>

namespace {

struct callback_table {
    theme_class_callback entries[256] = {};
    int count = 0;
};

// A function-local static is built on first use, so registrations find it ready whichever source
// file initialises first.
callback_table& callbacks() {
    static callback_table table;
    return table;
}

}  // namespace

theme_class::~theme_class() {
    for (auto const& [id, p] : properties) delete p;
}

void theme_class::add_property(property* p) {
    // Provisional: with two properties stored the next gets 2, and finalise() adds the ancestors'
    // share.
    p->index = properties.size();
    auto [where, added] = properties.emplace(p->name_id(), p);
    if (!added) {
        // The id was taken, so emplace stored nothing; the map owns its properties, hence the old
        // one is deleted before its pointer is overwritten.
        delete where->second;
        where->second = p;
    }
}

void theme_class::finalise() {
    // Ancestors must have declared everything by now. With 3 and 2 properties above, own index 1
    // becomes 6; a second call would shift it again.
    uint64_t inherited = 0;
    for (theme_class const* ancestor = parent; ancestor; ancestor = ancestor->parent) {
        inherited += ancestor->properties.size();
    }
    for (auto const& [id, p] : properties) p->index += inherited;
    classes = theme_class_list::parse(name);
    callbacks().entries[callback_index] = nullptr;
}

property* theme_class::find_property(uint16_t name_id) const {
    for (theme_class const* d = this; d; d = d->parent) {
        auto found = d->properties.find(name_id);
        if (found != d->properties.end()) return found->second;
    }
    return nullptr;
}

std::vector<property*> properties_in_order(theme_class const& descriptor) {
    std::vector<property*> ordered;
    ordered.reserve(descriptor.properties.size());
    for (auto const& [id, p] : descriptor.properties) ordered.push_back(p);
    // The hash map's iteration order is unspecified, so the order of declaration has to be
    // recovered from the indices.
    std::sort(ordered.begin(), ordered.end(), [](property const* a, property const* b) { return a->index < b->index; });
    return ordered;
}

void init_theme_class(theme_class* descriptor, char const* name, theme_class* parent, int callback_index) {
    descriptor->name = substring(name);
    descriptor->classes = theme_class_list();
    descriptor->parent = parent;
    descriptor->properties.clear();
    descriptor->callback_index = static_cast<uint8_t>(callback_index);
}

int register_theme_class_callback(theme_class_callback callback) {
    callback_table& table = callbacks();
    assert(table.count < 256 && "more theme classes than one-byte callback indices");
    table.entries[table.count] = callback;
    return table.count++;
}

void run_class_callbacks() {
    callback_table& table = callbacks();
    for (int i = 0; i < table.count; ++i) {
        // An entry already finalised through an earlier callback is null here and is passed over.
        if (theme_class_callback callback = table.entries[i]) callback();
    }
}

void ensure_theme_class(theme_class* descriptor) {
    if (theme_class_callback callback = callbacks().entries[descriptor->callback_index]) callback();
}
