#pragma once
// The records an index file's entry table decodes into.

#include <cstdint>
#include <string>
#include <vector>

#include "core/substring.h"
#include "zgit/objects/oid.h"

namespace zgit {

// Bits of index_entry::flags and index_entry::extended_flags.
constexpr uint16_t index_flag_assume_valid = 0x8000;
constexpr uint16_t index_flag_extended = 0x4000;
constexpr uint16_t index_flag_stage_mask = 0x3000;
constexpr uint16_t index_flag_name_mask = 0x0FFF;
constexpr uint16_t index_extended_skip_worktree = 0x4000;
constexpr uint16_t index_extended_intent_to_add = 0x2000;

constexpr uint16_t gitlink_mode = 0xE000;
constexpr uint16_t tree_mode = 0x4000;

// One entry, allocated in the loaded index's arena with its path behind it.
struct index_entry {
    uint32_t ctime_seconds;
    uint32_t ctime_nanoseconds;
    uint32_t mtime_seconds;
    uint32_t mtime_nanoseconds;
    uint32_t device;
    uint32_t inode;
    uint32_t mode;
    uint32_t user_id;
    uint32_t group_id;
    uint32_t file_size;
    oid id;
    uint16_t flags;           // as stored: stage in bits 13-12, the name-length bits included
    uint16_t extended_flags;  // 0 unless flags has index_flag_extended
    uint32_t path_length;     // the real length, also past 4095 bytes
    // path_length bytes and a NUL follow.

    char const* path() const { return reinterpret_cast<char const*>(this + 1); }
    substring path_text() const { return substring(path(), path() + path_length); }
    unsigned stage() const { return (flags & index_flag_stage_mask) >> 12; }
    bool is_gitlink() const { return (mode & 0xFFFF) == gitlink_mode; }
    bool skip_worktree() const { return (extended_flags & index_extended_skip_worktree) != 0; }
    bool intent_to_add() const { return (extended_flags & index_extended_intent_to_add) != 0; }
};

// One side of a conflict: all zero and mode 0 when the stage has no entry.
struct conflict_side {
    oid id;
    uint32_t mode = 0;
};

// The stages of one conflicted path, and what the status walk learns of the
// working file.
struct index_conflict {
    std::string path;
    conflict_side base;    // stage 1
    conflict_side theirs;  // stage 3
    conflict_side ours;    // stage 2
    uint64_t working_fingerprint = 0;
    uint32_t working_encoding = 0;
    uint8_t text_state = 0;
    uint8_t eol_state = 0;
    bool lfs = false;
};

// Stores a stage entry's id and mode in the last conflict when it has the
// entry's path, else in a new one: the stages of a path are consecutive.
void add_conflict_stage(index_entry const& entry, std::vector<index_conflict>* conflicts);

// "A U", "D D" and the like: the letter of ours, a space, that of theirs.
std::string conflict_status_letters(index_conflict const& conflict);

}  // namespace zgit
