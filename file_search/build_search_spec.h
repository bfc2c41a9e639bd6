#pragma once
// Building one search from the Where field, the find options and the
// settings, over what the window offers: its open folders and their
// catalogues, its open buffers and its current file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/text_encoding.h"
#include "file_search/search_spec.h"

struct open_buffer_text {
    std::string name;       // as untitled_buffer_name gives it
    std::string file_path;  // empty for a buffer without a file
    std::u32string text;
};

// What a window offers a search. Catalogue listings leave out what the
// catalogue marks as binary or as outside the folder's own filters.
class search_locations {
public:
    virtual ~search_locations() = default;
    // The window's open folders, in folder order.
    virtual std::vector<std::string> open_folders() const = 0;
    // The catalogued files of open folder `index`, in catalogue order;
    // without those git ignores when `skip_ignored`. Nothing while the
    // folder has no catalogue: the search then walks the folder itself.
    virtual std::optional<std::vector<std::string>> catalogued_files(size_t index, bool skip_ignored) const = 0;
    // When `path` is a folder in an open folder's catalogue, its catalogued
    // files below it go to *out and true is returned.
    virtual bool catalogued_files_below(std::string const& path, bool skip_ignored,
                                        std::vector<std::string>* out) const = 0;
    // Every text sheet's buffer in sheet order, the Find Results sheet left out.
    virtual std::vector<open_buffer_text> open_buffers() const = 0;
    // The name of the active sheet's buffer when it is a text sheet.
    virtual std::optional<std::string> current_file() const = 0;
    // Where relative paths of the Where field start.
    virtual std::string default_directory() const = 0;
};

// The settings a search reads, with their defaults.
struct search_settings {
    text_encoding fallback_encoding = encoding_undefined;
    int64_t max_result_size = 16777216;
    int64_t max_file_size = 104857600;
    int32_t context_lines = 2;
    int64_t context_characters = 100;
    std::vector<std::string> folder_exclude_patterns;
    std::vector<std::string> file_exclude_patterns;
    std::vector<std::string> binary_file_patterns;
};

struct search_request {
    std::string where;
    std::u32string pattern;
    bool regex = false;
    bool case_sensitive = false;
    bool whole_word = false;
    bool use_gitignore = false;
    bool preserve_case = false;
    bool show_context = true;
    // A replace has no result-size limit.
    bool replacing = false;
};

std::unique_ptr<search_spec> build_search_spec(search_request const& request, search_settings const& settings,
                                               search_locations const& locations);
