#include "ui/observe/observer.h"

#include <algorithm>

observer::~observer() {
    while (!sources.empty()) {
        std::size_t const before = sources.size();
        sources.back()->unsubscribe(this);
        // A source that does not report back is forgotten all the same.
        if (sources.size() == before) sources.pop_back();
    }
}

void observer::on_changed() {
    if (callback) callback();
}

void observer::on_unsubscribed(stream_source_base* source) {
    auto found = std::find(sources.begin(), sources.end(), source);
    if (found != sources.end()) sources.erase(found);
}
