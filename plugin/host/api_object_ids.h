#pragma once
// The API ids by which plug-ins name shared objects of one kind (windows,
// sheets). An object gets the next id the first time it is registered and
// keeps it while it lives; ids are never reused. The table holds the objects
// weakly, so a gone object's id finds nothing, and a new object at a gone
// one's address gets an id of its own. Main thread only.

#include <cstdint>
#include <map>

#include "core/ref_counted.h"

template <class T>
class api_object_ids {
public:
    // The object's id, registering it when it has none; 0 for null.
    uint32_t register_object(T* object) {
        if (!object) return 0;
        if (uint32_t const id = id_of(object)) return id;
        uint32_t const id = ++last_id;
        objects[id] = weak_ref<T>(object);
        ids[object] = id;
        return id;
    }
    // 0 when it was never registered.
    uint32_t id_of(T* object) const {
        auto const found = ids.find(object);
        if (found == ids.end()) return 0;
        auto const entry = objects.find(found->second);
        return entry != objects.end() && entry->second.resolve().get() == object ? found->second : 0;
    }
    // Null for an id never given or whose object is gone.
    SP<T> find(uint32_t id) const {
        auto const found = objects.find(id);
        return found == objects.end() ? nullptr : found->second.resolve();
    }

private:
    std::map<uint32_t, weak_ref<T>> objects;
    std::map<T*, uint32_t> ids;
    uint32_t last_id = 0;
};
