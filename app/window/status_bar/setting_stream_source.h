#pragma once
// A boolean setting as a stream: its value read with a default when unset,
// and a notice on every change of the settings it reads.

#include <string>

#include "app/window/status_bar/ref_counted_stream_source.h"
#include "core/ref_counted.h"
#include "core/substring.h"

class settings;

template <class T>
class setting_stream_source;

template <>
class setting_stream_source<bool> final : public ref_counted_stream_source<bool> {
public:
    setting_stream_source(SP<settings> layer, substring name, bool fallback);
    ~setting_stream_source() override;

    bool current() const override;

private:
    SP<settings> layer;
    std::string name;
    bool fallback;
};
