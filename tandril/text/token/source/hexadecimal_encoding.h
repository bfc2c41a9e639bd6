#pragma once
// Whether the file loader may show a file it cannot decode as hexadecimal,
// copied from the global setting "enable_hexadecimal_encoding" by the
// application's loader.

#include <atomic>

inline std::atomic<bool>& hexadecimal_encoding_enabled() {
    static std::atomic<bool> enabled{true};
    return enabled;
}
