#include "app/window/status_bar/setting_stream_source.h"

#include "app/window/sheet_kinds/setting_values.h"
#include "core/settings.h"

setting_stream_source<bool>::setting_stream_source(SP<settings> layer, substring name, bool fallback)
    : layer(std::move(layer)), name(name.str()), fallback(fallback) {
    this->layer->add_on_change(this, [this] { notify_listeners(); });
}

setting_stream_source<bool>::~setting_stream_source() { layer->clear_on_change(this); }

bool setting_stream_source<bool>::current() const { return bool_setting(*layer, substring(name), fallback); }
