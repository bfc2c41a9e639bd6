#pragma once
// Copying a file over one that was checked earlier, for the step that runs
// with administrator rights: between the check and the copy a password is
// asked for, and whoever owns the target's folder may meanwhile swap the
// target for a link or for another file. The copy goes only into the file
// that was checked, never through a link, and creates a new file only
// where none is.

#include <cstdint>
#include <string>

// The file found at the check: its device and inode, or none at all.
struct file_identity {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
};

// "DEVICE:INODE", or "new" for none; the form the elevated program takes.
std::string file_identity_text(file_identity const& identity);
// False when `text` is not of that form.
bool parse_file_identity(char const* text, file_identity* identity);

// Copies the regular file `source` over `target` when `target` is still a
// regular file with the expected identity (checked on the file opened, not
// the path), or creates it when none was expected and none is there. The
// final component of neither path may be a link. On failure *error says
// why and the target is as it was, unless writing it failed part-way.
bool copy_over_checked_file(char const* source, char const* target, file_identity const& expected,
                            std::string* error);
