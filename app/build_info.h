#pragma once
// The product's identity: shown by --version and the usage text, and used by
// the start-up banner and the update check.

inline constexpr char product_name[] = "Corvane Text";
inline constexpr char build_number[] = "4215";
inline constexpr char product_version[] = "4.0";
inline constexpr char release_channel[] = "stable";
