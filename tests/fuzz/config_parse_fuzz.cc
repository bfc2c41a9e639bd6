// Arbitrary bytes as configuration text: the parse ends, every stored key is
// already in its normalised form and is found again by the lookups, and a
// failure leaves exactly one message.

#include <cstddef>
#include <cstdint>

#include "core/init_core.h"
#include "zgit/config/load_config.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static bool const ready = (init_core(), true);
    (void)ready;
    char const* begin = reinterpret_cast<char const*>(data);
    SP<zgit::error_log> log(new zgit::error_log(4));
    SP<zgit::config> const parsed = zgit::parse_config_text(substring(begin, begin + size), log.get());
    if (!parsed) {
        if (log->entries().size() != 1) __builtin_trap();
        return 0;
    }
    if (!log->entries().empty()) __builtin_trap();
    for (auto const& entry : parsed->entries()) {
        if (zgit::normalize_key(entry.first) != entry.first) __builtin_trap();
        std::string value;
        if (!zgit::get_string(*parsed, entry.first, &value) || value != entry.second.value) __builtin_trap();
        if (entry.second.level != zgit::config_level_local) __builtin_trap();
    }
    return 0;
}
