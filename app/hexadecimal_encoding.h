#pragma once
// Whether the file loader may show a file it cannot decode as hexadecimal,
// copied from the global setting "enable_hexadecimal_encoding". Header-only,
// so the loader below the application reads it without linking upward.

#include <atomic>

inline std::atomic<bool>& hexadecimal_encoding_enabled() {
    static std::atomic<bool> enabled{true};
    return enabled;
}
