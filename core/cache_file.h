#pragma once
// The compressed container of the cache files (the start-up cache, compiled
// syntaxes, metadata summaries). All fields are little-endian:
//
//   offset  size  field
//        0     8  key 1: the kind of cache
//        8     8  key 2: the kind or version of cache
//       16     4  size of the data before compression
//       20     4  size of the compressed payload
//       24  rest  the payload, compressed with method 3 (LZ4 high, level 2)
//
// A file whose keys differ belongs to another cache or another version and is
// refused like a damaged one; callers then rebuild what it held.

#include <cstdint>
#include <string>

constexpr unsigned long cache_file_header_size = 24;
// The most data one cache file holds. Decoding refuses larger claims before
// allocating anything, so a damaged header cannot ask for gigabytes.
constexpr unsigned long max_cache_file_data_size = 0x40000000;

// Replaces *file with the header and the compressed data. False when the data
// is larger than max_cache_file_data_size or compression fails; an empty input
// gives a header with both sizes 0.
bool encode_cache_file(void const* data, unsigned long length, uint64_t key1, uint64_t key2, std::string* file);

// Replaces *data with the decompressed content of the file's bytes. False,
// with *data empty, when the file is shorter than the header, a key differs,
// the payload is not exactly the header's compressed size, the raw size is
// above max_cache_file_data_size, or the payload does not decompress to
// exactly the raw size.
bool decode_cache_file(char const* begin, char const* end, uint64_t key1, uint64_t key2, std::string* data);

// Reads at most `limit` bytes of the file at `path` and decodes them.
bool read_cache_file(char const* path, uint64_t key1, uint64_t key2, std::string* data, unsigned long limit);

// Encodes the data, creates the file's folder and its parents (mode 0700) and
// replaces the file atomically, so a reader sees the old file or the new one.
bool write_cache_file(char const* path, uint64_t key1, uint64_t key2, void const* data, unsigned long length);
