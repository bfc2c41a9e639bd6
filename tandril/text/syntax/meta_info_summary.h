#pragma once
// The payload of the meta information summary cache (little-endian):
//
//   u32 N            count of "*.tmPreferences" files found
//   N x i64          their modification times, in the order found
//   i32 M            count of files that read (M <= N)
//   M x value        each one's property list in the stream form of
//                    tandril/text/lexer/plist_binary.h
//
// The stamps tell whether the summary is still current: any added, removed
// or saved file changes them.

#include <cstdint>
#include <string>
#include <vector>

#include "core/substring.h"
#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/lexer/plist_value.h"

std::string write_meta_info_summary(std::vector<long> const& stamps, std::vector<plist_value> const& values,
                                    plist_key_table const& table);

// The values of a payload made for exactly these stamps. False when the
// stamps differ or the payload is damaged anywhere (it is then rebuilt);
// *values and the table may hold part of it.
bool read_meta_info_summary(substring payload, std::vector<long> const& stamps, std::vector<plist_value>* values,
                            plist_key_table* table);

// The first 8 bytes of the payload's MD5 digest, read little-endian.
unsigned long meta_info_digest(substring payload);
