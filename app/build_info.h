#pragma once
// The product's identity: shown by --version and the usage text, and used by
// the start-up banner and the update check.

inline constexpr char product_name[] = "Corvane Text";
inline constexpr char build_number[] = "4215";
inline constexpr char product_version[] = "4.0";
inline constexpr char release_channel[] = "stable";

// The machine's architecture as the banner and requests name it.
#if defined(__x86_64__)
inline constexpr char machine_architecture[] = "x64";
#elif defined(__aarch64__)
inline constexpr char machine_architecture[] = "arm64";
#elif defined(__i386__)
inline constexpr char machine_architecture[] = "x32";
#else
#error "unknown machine architecture"
#endif
