#pragma once
// A text stream shown only while a flag stream is true: the text, or the
// empty text while the flag is false. It holds both sources as their
// subscriber and tells its own subscribers of a change of either.

#include <string>

#include "app/window/status_bar/ref_counted_stream_source.h"

class stream_map2 final : public ref_counted_stream_source<std::string>, public stream_listener {
public:
    stream_map2(stream_source<std::string>* text, stream_source<bool>* flag);
    // Leaving the sources may destroy them.
    ~stream_map2() override;

    std::string current() const override;
    void on_changed() override { notify_listeners(); }
    void on_unsubscribed(stream_source_base* source) override;

private:
    stream_source<std::string>* text;
    stream_source<bool>* flag;
};
