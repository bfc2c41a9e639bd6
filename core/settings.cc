#include "core/settings.h"

#include <ostream>

settings::settings(value_map&& entries) { assign(entries); }

settings::settings(settings const& other) : ref_counted(), entries(other.entries) {
    for (SP<settings> const& parent : other.parents) add_parent(parent);
}

settings::~settings() { clear_parents(); }

void settings::set(substring key, value&& v) {
    auto found = entries.find(key);
    if (found == entries.end()) {
        entries.emplace(key, std::move(v));
    } else {
        found->second = std::move(v);
    }
}

void settings::assign(value_map& from) {
    entries.clear();
    for (auto& [key, v] : from) set(key, std::move(v));
}

bool settings::erase(substring key) {
    auto found = entries.find(key);
    if (found == entries.end()) return false;
    entries.erase(found);
    return true;
}

void settings::clear() { entries.clear(); }

value const* settings::get(substring key) const {
    if (value const* own = get_own(key)) return own;
    return get_from_parents(key);
}

value const* settings::get_own(substring key) const {
    auto found = entries.find(key);
    return found == entries.end() ? nullptr : &found->second;
}

value const* settings::get_from_parents(substring key) const {
    for (auto parent = parents.rbegin(); parent != parents.rend(); ++parent) {
        if (value const* v = (*parent)->get(key)) return v;
    }
    return nullptr;
}

bool settings::has(substring key) const { return get(key) != nullptr; }

bool settings::looks_through(settings const* layer) const {
    if (layer == this) return true;
    for (SP<settings> const& parent : parents) {
        if (parent->looks_through(layer)) return true;
    }
    return false;
}

bool settings::add_parent(SP<settings> parent) {
    if (!parent || parent->looks_through(this)) return false;
    if (has_parent(parent.get())) return true;
    parent->children.push_back(this);
    parents.push_back(std::move(parent));
    return true;
}

void settings::clear_parents() {
    for (SP<settings> const& parent : parents) {
        safe_vector<settings*>& siblings = parent->children;
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i] == this) {
                siblings.erase(i);
                break;
            }
        }
    }
    // Dropping a parent may destroy it; let that happen after the list is
    // empty, so nothing it does can see a half-cleared list.
    std::vector<SP<settings>> dropped;
    dropped.swap(parents);
}

bool settings::has_parent(settings const* parent) const {
    for (SP<settings> const& p : parents) {
        if (p.get() == parent) return true;
    }
    return false;
}

void settings::add_on_change(void const* owner, function<void()>&& callback) {
    if (!callback) return;
    listeners.push_back(std::make_unique<listener>(owner, std::move(callback)));
}

void settings::clear_on_change(void const* owner) {
    // The removed callables are destroyed after the loop: their captures may
    // run code that touches this list.
    std::vector<std::unique_ptr<listener>> dropped;
    for (std::size_t i = listeners.size(); i-- > 0;) {
        if (listeners[i]->owner != owner) continue;
        std::unique_ptr<listener> gone = std::move(listeners[i]);
        listeners.erase(i);
        if (gone->running > 0) {
            gone->removed = true;
            gone.release();  // the walks running it free it
        } else {
            dropped.push_back(std::move(gone));
        }
    }
}

void settings::notify_changed() {
    // A listener may drop the last reference to this layer; it goes when the
    // walk is over. A layer nobody counts belongs to its creator's scope.
    SP<settings> keep_alive;
    if (reference_count() > 0) keep_alive = SP<settings>(this);

    for (auto it = listeners.begin(), end = listeners.end(); it != end; ++it) {
        listener* current = it->get();
        ++current->running;
        current->callback();
        if (--current->running == 0 && current->removed) delete current;
    }
    // A child that goes away during the walk erases itself from the list,
    // and the walk's iterators step around it.
    for (auto it = children.begin(), end = children.end(); it != end; ++it) (*it)->notify_changed();
}

SP<settings> settings::flatten() const {
    SP<settings> flat(new settings);
    collect_values(&flat->entries);
    return flat;
}

void settings::collect_values(value_map* out) const {
    for (auto const& [key, v] : entries) out->try_emplace(key, v);
    for (auto parent = parents.rbegin(); parent != parents.rend(); ++parent) (*parent)->collect_values(out);
}

value_map settings::own_values() const { return entries; }

std::ostream& operator<<(std::ostream& out, settings const& layer) {
    for (SP<settings> const& parent : layer.parents) out << *parent;
    return out << value(layer.own_values());
}
