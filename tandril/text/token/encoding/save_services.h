#pragma once
// The system calls a file save cannot do without testing seams: flushing a
// file to the disk and copying with administrator rights. Saves use
// save_services::system(); tests pass their own to fail a flush or record
// the copies.

#include <string>

#include "core/copy_over_checked_file.h"

class save_services {
public:
    virtual ~save_services() = default;
    // fsync: 0, or -1 with errno set.
    virtual int sync_file(int fd);
    // As administrator_copy_file of the platform layer.
    virtual bool administrator_copy(char const* source, char const* target, file_identity const& expected,
                                    std::string* message);

    static save_services& system();
};
