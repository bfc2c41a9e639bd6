#pragma once
// SyntaxSummary: what the catalogue knows of one syntax definition without
// compiling it, and the payload of the summary cache that keeps the
// summaries between starts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/file_info.h"
#include "core/substring.h"

struct SyntaxSummary {
    std::string path;  // empty for a definition that did not parse
    std::string name;
    std::string symbol_name;
    std::string scope;
    std::string first_line_match;
    std::vector<std::string> file_extensions;
    std::vector<std::string> hidden_file_extensions;
    bool hidden = false;
    friend bool operator==(SyntaxSummary const&, SyntaxSummary const&) = default;
};

// The cache file and its keys.
inline constexpr char const summary_cache_path[] = "Cache/Default/Syntax Summary.cache";
inline constexpr uint64_t summary_cache_key1 = 0x4c07eedeeb541dc5ull;
inline constexpr uint64_t summary_cache_key2 = 0;
inline constexpr unsigned long summary_cache_max_size = 0x40000000ul;

// What one scan found and the summaries read from those files, one slot per
// file (an empty summary for a file that did not parse).
struct summary_cache_contents {
    std::vector<std::string> paths;
    std::vector<int64_t> mtimes;
    std::vector<SyntaxSummary> summaries;
};

std::string encode_summary_cache(summary_cache_contents const& contents);
// Nothing when the payload is cut short or has bytes left over.
std::optional<summary_cache_contents> decode_summary_cache(substring payload);

// The first 64 bits of the bytes' MD5 digest, read little-endian.
uint64_t md5_prefix64(substring bytes);
