#pragma once
// zgit::attributes: the attribute rules of one work tree and the attributes
// they give a path. Defaults come from the configuration; the rules come from
// the global files, the top ".gitattributes", each folder's ".gitattributes"
// (read the first time a path below it is resolved) and "info/attributes",
// in rising priority. Readers hold the lock for reading; loads upgrade it.

#include <cstdint>
#include <string>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/memory_arena.h"
#include "core/read_write_lock.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "zgit/attributes/attribute_file.h"
#include "zgit/config/config.h"
#include "zgit/config/config_file_list.h"
#include "zgit/files/file_system.h"

namespace zgit {

struct file_attributes {
    uint8_t text = text_unspecified;
    uint8_t eol = eol_native;
    int32_t encoding = 0;
    int32_t worktree_encoding = 0;
    substring filter;  // empty when none; valid until the next reload
};

// The encoding of the content as the repository stores it.
int32_t blob_encoding(file_attributes const& a);
// The encoding of the file in the work tree.
int32_t worktree_encoding(file_attributes const& a);

class attributes final : public ref_counted {
public:
    attributes(file_system* fs, std::string work_tree);

    // Rebuilds everything from the configuration and its file list, and
    // `common_dir`/info/attributes (a linked work tree reads the main
    // repository's, as git does); takes the write lock.
    void reload_attributes(substring common_dir, config const& c, bool case_insensitive, config_layers const& files);

    // One folder's rules (the folder relative to the work tree), read from
    // `file_path` once and kept, also when empty. This form takes the write
    // lock; the other expects the caller to hold the read lock and upgrades
    // it around the load.
    std::vector<attribute_rule> load_directory_attributes(substring file_path, substring folder);
    std::vector<attribute_rule> load_directory_attributes_under_read_lock(substring file_path, substring folder);

    // The caller holds the read lock. Only folders already loaded count.
    file_attributes attributes_for_path(std::string const& path) const;
    // Takes the read lock, loads the folders on the path not read yet, and
    // resolves.
    file_attributes lookup_attributes(std::string const& path);

    read_write_lock* lock() { return &rw_lock; }
    file_attributes const& defaults() const { return default_attributes; }

private:
    void load_folder(substring file_path, substring folder);
    void read_global_file(substring path, bool follow_symlinks);
    void apply_rules(std::vector<attribute_rule> const& rules, path_parts const& parts, file_attributes* out) const;

    file_system* const fs;
    std::string const work_tree;
    read_write_lock rw_lock;
    file_attributes default_attributes;
    bool ignore_case = false;
    std::vector<attribute_rule> global_rules;
    std::vector<attribute_macro> macros;
    std::vector<attribute_rule> info_rules;
    memory_arena arena{4096};
    basic_hash_map<std::string, std::vector<attribute_rule>> folders;
};

// One rule applied to a path, when it matches (as a file).
void apply_rule(file_attributes const& defaults, path_parts const& parts, attribute_rule const& rule,
                file_attributes* out);

}  // namespace zgit
