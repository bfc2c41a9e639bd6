#pragma once
// Whole-file reads with a size limit. Callers use 0x40000000 (1 GiB) as
// their usual limit.

#include <cstdio>
#include <string>

class string_buffer;

enum class read_file_error {
    not_found = 0,  // also a file too large for the system's offsets (EOVERFLOW)
    access_denied = 1,
    is_directory = 2,
    too_large = 3,
    io_error = 4,
};

// The read_file_error of an errno value.
read_file_error read_file_error_from_errno(int err);

// The stream's length. Leaves the stream at offset 0, wherever it was before.
long flength(FILE* file);

// fopen: paths are UTF-8 bytes already.
FILE* utf8_fopen(char const* path, char const* mode);
extern "C" FILE* utf8_fopen_clinkage(char const* path, char const* mode);

// Each reads the whole file, at most `max_size` bytes (a file of exactly
// max_size bytes is read), and on failure writes the reason to *error when
// it is not null. The length is taken once at the start: bytes appended
// meanwhile are not read.
//
// *data comes from new[] and belongs to the caller; it is null with *size 0
// after a failure and for an empty file.
bool read_file(char const* path, unsigned long max_size, unsigned char** data, unsigned long* size,
               read_file_error* error);
// A missing, unreadable or too large file, or a folder, leaves *out as it
// was; a read that fails part-way leaves it empty.
bool read_file(char const* path, string_buffer* out, unsigned long max_size, read_file_error* error);
bool read_file(char const* path, std::string* out, unsigned long max_size, read_file_error* error);
