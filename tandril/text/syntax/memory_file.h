#pragma once
// memory_file: bytes held in an anonymous in-memory file, reachable by the
// path "/proc/self/fd/N" while it is open. Hunspell opens its dictionaries
// only by path; this lets it read files that came from a package archive or
// a URL reader. The descriptor closes with the object.

#include <string>

#include "core/substring.h"

class memory_file {
public:
    // Check ok(): making or filling the file can fail.
    explicit memory_file(substring bytes);
    ~memory_file();
    memory_file(memory_file const&) = delete;
    memory_file& operator=(memory_file const&) = delete;

    bool ok() const { return fd >= 0; }
    std::string const& path() const { return path_; }

private:
    int fd = -1;
    std::string path_;
};
