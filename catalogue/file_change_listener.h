#pragma once
// file_change_listener: what a catalogue tells about each merge of one
// directory's listing. Positions index the directory's files or
// subdirectories as they stand at the call: entries before the position
// are already new, those from it on still old. An added entry stands at its
// position, a removed one still does. Every call comes on the main thread;
// the tag is the catalogue's.

#include <cstdint>

struct catalogue_dir;
struct catalogue_file;

class file_change_listener {
public:
    virtual ~file_change_listener() = default;
    virtual void begin_changes() {}
    virtual void end_changes() {}
    virtual void file_changed(catalogue_file*, int64_t /*position*/, uint64_t /*tag*/) {}
    virtual void file_added(catalogue_file*, int64_t /*position*/, uint64_t /*tag*/) {}
    virtual void file_removed(catalogue_file*, int64_t /*position*/, uint64_t /*tag*/) {}
    // Position -1: the directory's own repeat state changed.
    virtual void dir_changed(catalogue_dir*, int64_t /*position*/, uint64_t /*tag*/) {}
    virtual void dir_added(catalogue_dir*, int64_t /*position*/, uint64_t /*tag*/) {}
    virtual void dir_removed(catalogue_dir*, int64_t /*position*/, uint64_t /*tag*/) {}
};
