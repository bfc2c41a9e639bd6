#pragma once
// FileOutStream: saves a file so that a failed save leaves the old one as it
// was. The bytes go to a temporary file beside the target (links resolved),
// which takes the target's owner, group and permissions and is renamed over
// it once it is on the disk. Only a regular file is written: a pipe, socket or
// device is refused. Where a rename cannot work the target is written in
// place, from the bytes held until the commit and only once the disk has room
// for all of them; as a last resort a temporary file in a private folder is
// copied over the target with administrator rights.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tandril/text/token/encoding/out_stream.h"
#include "tandril/text/token/encoding/save_services.h"
#include "tandril/text/token/encoding/save_temporary.h"

// Flags of FileOutStream.
constexpr int file_out_atomic = 1;            // through a temporary file and a rename
constexpr int file_out_may_add_write = 2;     // may give the user's own read-only target the owner's write bit
constexpr int file_out_no_administrator = 4;  // never copy with administrator rights

class FileOutStream : public OutStream {
public:
    // Opens the output at once; failures surface at commit.
    FileOutStream(std::string const& path, int flags, save_services& services = save_services::system());
    // Closes and removes what an uncommitted stream left open.
    ~FileOutStream() override;
    FileOutStream(FileOutStream const&) = delete;
    FileOutStream& operator=(FileOutStream const&) = delete;

    // Writes with an open output, non-null data and a size above 0; else 0.
    size_t write(void const* data, size_t size) override;
    bool commit(std::string* error, int* code) override;

private:
    void open_temporary_beside_target();
    int open_in_place();
    void open_staged_copy();
    bool commit_temporary(std::string* error, int* code);
    int write_held_bytes();
    bool give_target_attributes(struct stat const& st);
    int write_in_place(char const* target);
    bool copy_as_administrator(std::string* error, int* code);
    int sync_error(int fd);
    std::string error_text(int failure) const;
    int close_file();
    void remove_temporary();

    FILE* file = nullptr;   // null when nothing could be opened
    std::string temp_path;  // empty when the target itself is written
    std::string held;       // what an in-place write puts in the target at commit
    std::string staging_folder;  // the private folder of an administrator copy
    std::string path;
    int error = 0;          // errno of the failure that stopped the stream
    int flags;
    uint8_t target_existed = 0;
    struct stat target_stat = {};  // at construction: mode, owner, group, link count
    save_services& services;
};

// Whether the user may write `path`, described by `st`. When allowed and the
// file is the user's, gives it the owner's write bit (also in `st`). On
// failure *code is 1 (the user's file), 2 (another user's) or 4 (chmod failed).
bool can_write(char const* path, bool may_add_permission, struct stat& st, int* code);
