#include "app/window/status_bar/stream_map2.h"

stream_map2::stream_map2(stream_source<std::string>* text, stream_source<bool>* flag) : text(text), flag(flag) {
    text->subscribe(this);
    flag->subscribe(this);
}

stream_map2::~stream_map2() {
    if (text) text->unsubscribe(this);
    if (flag) flag->unsubscribe(this);
}

std::string stream_map2::current() const { return text && flag && flag->current() ? text->current() : std::string(); }

void stream_map2::on_unsubscribed(stream_source_base* source) {
    // A source that ends on its own leaves the map empty rather than dangling.
    if (source == text) text = nullptr;
    if (source == flag) flag = nullptr;
}
