/*
 * Creates uniquely named temporary files and directories, each owned by a returned object whose
 * destructor removes it from disk. Creation returns null when the system call fails.
 */
#include "core/tempfile.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/file_operations.h"

namespace {

// "<folder>/corvane.XXXXXX", the template mkstemp and mkdtemp fill in.
std::string temp_name_template() {
    // Worked out on the first call and then kept, so later changes to TMPDIR have no effect;
    // "/var/tmp" becomes "/var/tmp/".
    static std::string const folder = [] {
        char const* value = std::getenv("TMPDIR");
        // An empty TMPDIR would put the files in the working directory.
        std::string text = value && *value ? value : "/tmp/";
        if (text.back() != '/') text += '/';
        return text;
    }();
    return folder + "corvane.XXXXXX";
}

int remove_entry(char const* path, struct stat const*, int, FTW*) { return std::remove(path); }

}  // namespace

posix_tempfile::~posix_tempfile() {
    close(fd);
    unlink(file_path.c_str());
}

// FTW_DEPTH visits contents before their directory, because a directory must be empty to be
// removed; FTW_PHYS removes symbolic links without following them.
posix_tempdir::~posix_tempdir() { nftw(dir_path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT); }

tempfile* create_tempfile() {
    std::string name = temp_name_template();
    int const fd = mkstemp(name.data());
    if (fd < 0) return nullptr;
    return new posix_tempfile(fd, std::move(name));
}

tempfile* create_tempdir() {
    std::string name = temp_name_template();
    if (!mkdtemp(name.data())) return nullptr;
    std::string resolved;
    resolve_path(name.c_str(), &resolved);
    return new posix_tempdir(std::move(resolved));
}
