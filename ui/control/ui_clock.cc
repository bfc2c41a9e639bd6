#include "ui/control/ui_clock.h"

#include <cmath>

#include "core/clock.h"

namespace {

seconds_source current_source = nullptr;

}  // namespace

void set_ui_clock(seconds_source source) { current_source = source; }

double ui_now_seconds() { return current_source ? current_source() : time_now_seconds(); }

int64_t ui_now_milliseconds() {
    return current_source ? static_cast<int64_t>(std::llround(current_source() * 1000)) : time_now_milliseconds();
}
