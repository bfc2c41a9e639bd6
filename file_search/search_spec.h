#pragma once
// One search across files: where to look (files already chosen, roots the
// engine expands), the filters of the walk, the pattern and its options, the
// limits, and the texts of open buffers searched in place of their files.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/include_exclude_filter.h"
#include "core/memory_arena.h"
#include "core/substring.h"
#include "core/text_encoding.h"

class search_result_handler;

struct search_spec {
    // Every path of `files` and `roots`, and every path the walk adds, is a
    // copy in this arena.
    memory_arena arena{4096};
    std::vector<substring> files;
    std::vector<substring> roots;
    include_exclude_filter folder_filter;
    include_exclude_filter file_filter;
    std::atomic<bool> cancelled{false};
    int32_t id = 0;
    std::u32string pattern;
    bool regex = false;
    bool case_sensitive = false;
    bool whole_word = false;
    bool scan_all_entries = true;
    bool project_filters = false;
    bool use_gitignore = false;
    bool preserve_case = false;
    int32_t context_lines = 0;
    int64_t max_file_size = 0;  // bytes; 0: no limit
    int64_t max_result_size = 0;  // 0: no limit
    int64_t context_characters = 0;
    std::atomic<int64_t> result_size{0};
    text_encoding fallback_encoding = encoding_undefined;
    search_result_handler* handler = nullptr;
    std::map<std::string, std::u32string> buffer_texts;

    // Copies into the arena.
    void add_file(substring path) { files.push_back(dupstr(path, &arena)); }
    void add_root(substring path) { roots.push_back(dupstr(path, &arena)); }
};
