#pragma once
// Block compression selected by a method number:
//   0  zlib at the default level
//   1  LZ4, fast
//   2  LZ4 high compression, level 9
//   3  LZ4 high compression, level 2 (the cache files' method)
// A compressed block carries no header: whoever stores one keeps its method
// and its raw length beside it.

#include <string>

// The compressed size written to `destination`, or 0 when compression fails,
// the output does not fit in `capacity` bytes, or the method is unknown.
// Nothing is written past `capacity`.
unsigned long compress_data(int method, void const* source, unsigned long length, void* destination,
                            unsigned long capacity);

// True when `source` decompresses to exactly `capacity` bytes: a block that
// decodes to fewer or more bytes than promised is as bad as a corrupt one.
bool decompress_data(int method, void const* source, unsigned long length, void* destination,
                     unsigned long capacity);

// The largest compressed size of `length` bytes; 0 for an unknown method and,
// for the LZ4 methods, for inputs above LZ4's limit of 0x7E000000 bytes.
unsigned long compressed_size_bound(int method, unsigned long length);

// Replaces *buffer with the compressed bytes; returns their count, 0 (and an
// empty buffer) on failure.
unsigned long compress_to_buffer(int method, void const* source, unsigned long length, std::string* buffer);

// Replaces *buffer with the `raw_length` decompressed bytes. Fails, with an
// empty buffer and without allocating, when `raw_length` is more than the
// method could ever expand `length` bytes to, so a damaged length field
// cannot ask for gigabytes.
bool decompress_to_buffer(int method, void const* source, unsigned long length, std::string* buffer,
                          unsigned long raw_length);

// Lets the compression libraries set up their shared tables before any thread
// uses them. Called once by init_core.
void init_compression();
