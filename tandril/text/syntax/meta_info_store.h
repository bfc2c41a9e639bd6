#pragma once
// MetaInfoStore: the per-scope meta information of the installed packages
// (indentation, folding, symbols). Objects built from it register to hear
// when it changes and read it again.

#include <memory>

#include "core/function.h"
#include "core/safe_vector.h"

class MetaInfoStore {
public:
    MetaInfoStore() = default;
    MetaInfoStore(MetaInfoStore const&) = delete;
    MetaInfoStore& operator=(MetaInfoStore const&) = delete;

    void add_observer(void const* owner, function<void()>&& callback);
    // Removes every observer registered under `owner`.
    void remove_observers(void const* owner);
    // Calls the observers in registration order; they may add or remove
    // observers while they run.
    void notify_changed();

    size_t observer_count() const { return observers.size(); }

private:
    struct observer {
        void const* owner;
        function<void()> callback;
    };
    // Each observer has a block of its own so that growing the list never
    // moves a callable while it runs.
    safe_vector<std::shared_ptr<observer>> observers;
};
