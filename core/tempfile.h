#pragma once
// Temporary files and folders that remove themselves when deleted. They are
// made in TMPDIR (read once per process), else /tmp, named "corvane.XXXXXX"
// with the X's filled in uniquely.

#include <string>

class tempfile {
public:
    virtual ~tempfile() = default;
    // NUL-terminated.
    virtual char const* path() const = 0;
};

// An open file made with mkstemp; deleting it closes and unlinks it.
class posix_tempfile : public tempfile {
public:
    posix_tempfile(int fd, std::string path) : fd(fd), file_path(std::move(path)) {}
    ~posix_tempfile() override;
    posix_tempfile(posix_tempfile const&) = delete;
    posix_tempfile& operator=(posix_tempfile const&) = delete;

    char const* path() const override { return file_path.c_str(); }

    int const fd;

private:
    std::string file_path;
};

// A folder made with mkdtemp, kept by its resolved path; deleting it removes
// the tree inside, depth first, without following links or leaving the file
// system. Removal stops at the first entry that cannot be removed.
class posix_tempdir : public tempfile {
public:
    explicit posix_tempdir(std::string path) : dir_path(std::move(path)) {}
    ~posix_tempdir() override;
    posix_tempdir(posix_tempdir const&) = delete;
    posix_tempdir& operator=(posix_tempdir const&) = delete;

    char const* path() const override { return dir_path.c_str(); }

private:
    std::string dir_path;
};

// Null when the system call fails. The caller owns the result.
tempfile* create_tempfile();
tempfile* create_tempdir();
