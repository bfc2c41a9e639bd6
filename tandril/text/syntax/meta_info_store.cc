#include "tandril/text/syntax/meta_info_store.h"

void MetaInfoStore::add_observer(void const* owner, function<void()>&& callback) {
    if (callback) observers.push_back(std::make_shared<observer>(observer{owner, std::move(callback)}));
}

void MetaInfoStore::remove_observers(void const* owner) {
    for (size_t i = observers.size(); i-- > 0;) {
        if (observers[i]->owner == owner) observers.erase(i);
    }
}

void MetaInfoStore::notify_changed() {
    for (auto it = observers.begin(), end = observers.end(); !(it == end); ++it) {
        std::shared_ptr<observer> held = *it;
        held->callback();
    }
}
