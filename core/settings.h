#pragma once
// settings: one layer of key-to-value configuration. A layer answers a key
// from its own entries, else from its parent layers, the most recently added
// parent first, each parent by the same rule. Every layer keeps back-links to
// the layers built on it, so a change announced on a layer reaches them all.
//
// Setting, erasing, clearing and assigning announce nothing: after a batch of
// changes the layer's owner calls notify_changed() once.
//
// Layers are used on the main thread and are not locked.

#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/safe_vector.h"
#include "core/substring.h"
#include "core/value.h"

class settings : public ref_counted {
public:
    settings() = default;
    // Filled as by assign(): the map's values are moved out.
    explicit settings(value_map&& entries);
    // The same own entries and parents; no listeners and no children.
    settings(settings const& other);
    settings& operator=(settings const&) = delete;
    // Leaves its parents' child lists.
    ~settings() override;

    // Sets an own entry, moving the value in.
    void set(substring key, value&& v);
    // Replaces all own entries by the map's, moving its values out: the map
    // keeps its keys with emptied values.
    void assign(value_map& entries);
    // False when the layer had no own entry for the key.
    bool erase(substring key);
    void clear();

    // The effective value: the own entry, else get_from_parents(); null when
    // no layer in the chain has the key. The pointer is valid until the
    // entries of the layer holding it change.
    value const* get(substring key) const;
    value const* get_own(substring key) const;
    // The first hit of the parents' get(), last added parent first.
    value const* get_from_parents(substring key) const;
    bool has(substring key) const;

    // Appends a parent and records this layer among its children. Adding a
    // parent twice records it once. A parent that is null, this layer or a
    // layer built on it is refused, since lookups through a cycle would never
    // end; the result tells whether `parent` is a parent now.
    bool add_parent(SP<settings> parent);
    void clear_parents();
    bool has_parent(settings const* parent) const;

    // Listeners run in registration order on every notify_changed(). A
    // listener may add listeners, remove itself or others, change the layer
    // graph or drop the last reference to a layer while it runs.
    // An empty callback is not registered.
    void add_on_change(void const* owner, function<void()>&& callback);
    // Removes every listener registered under `owner`.
    void clear_on_change(void const* owner);
    // Calls this layer's listeners, then announces the change to each child,
    // depth first: a listener hears it once per path from the changed layer.
    // Listeners removed during the walk are skipped if not reached yet;
    // listeners and children added during it are not called by it.
    void notify_changed();

    // A new layer without parents whose own entries are every key visible
    // here with its effective value.
    SP<settings> flatten() const;
    // Own entries, then each parent's (last added first, recursively); a key
    // already in `out` keeps its value.
    void collect_values(value_map* out) const;
    value_map own_values() const;

    // The colour-scheme file name: "color_scheme", where "auto" takes
    // "dark_color_scheme" or "light_color_scheme" by the desktop's appearance.
    // False, with `default_name` stored, when that leaves no name (empty,
    // missing or still "auto").
    bool color_scheme_name(std::string* out, substring default_name) const;
    // The theme file name by the same rule from "theme", "dark_theme" and
    // "light_theme". The name views the setting's string, or the default.
    bool theme_name(substring* out, substring default_name) const;

    // Parents first (first added first, each recursively), then the own
    // entries in the debug form of value.
    friend std::ostream& operator<<(std::ostream& out, settings const& layer);

private:
    // Each listener has a block of its own, so growing the list never moves
    // a callable while it runs. One removed while it runs is left to the
    // walks running it, and the last of them frees it.
    struct listener {
        listener(void const* o, function<void()>&& c) : owner(o), callback(std::move(c)) {}
        void const* owner;
        function<void()> callback;
        int running = 0;
        bool removed = false;
    };

    // Whether lookups here pass through `layer`, this layer included.
    bool looks_through(settings const* layer) const;

    value_map entries;
    safe_vector<std::unique_ptr<listener>> listeners;
    std::vector<SP<settings>> parents;
    // Weak back-links, kept by the children themselves.
    safe_vector<settings*> children;
};
