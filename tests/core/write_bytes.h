#pragma once
// Writes a test file's bytes exactly as given, replacing what was there.

#include <fstream>
#include <string>

inline void write_bytes(std::string const& path, std::string const& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
