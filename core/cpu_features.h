#pragma once
// Processor features the core library chooses its code paths by. They are
// recorded once by init_cpu_features (part of init_core) before other
// threads start, and only read afterwards.

namespace cpu_features_detail {
inline bool has_aes = false;
}  // namespace cpu_features_detail

void init_cpu_features();

// Whether the processor has the AES instructions; false before
// init_cpu_features. Read on every hash, so inline.
inline bool cpu_has_aes() { return cpu_features_detail::has_aes; }

// Asks the processor (or the kernel) now, without recording anything.
bool detect_cpu_aes();

// Lets tests run the portable paths on a machine with AES. The flag never
// becomes true on a processor without the instructions.
void set_cpu_has_aes_for_testing(bool on);
