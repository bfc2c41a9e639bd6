#pragma once
// A tmpfs mounted for one test (for full disks), in a mount namespace of
// this process's own so that even a test that dies leaves none behind, and
// taken down again after it. Mounting needs root; `failure` says why not.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace test_support {

inline bool use_private_mounts(std::string* failure) {
    static int const error = [] {
        if (unshare(CLONE_NEWNS) != 0) return errno;
        return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? 0 : errno;
    }();
    if (error) *failure = std::string("no private mount namespace: ") + std::strerror(error);
    return error == 0;
}

class scoped_tmpfs {
public:
    scoped_tmpfs(std::string folder, char const* options) : path(std::move(folder)) {
        if (!use_private_mounts(&failure)) return;
        mkdir(path.c_str(), 0755);
        mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, options) == 0;
        if (!mounted) failure = std::strerror(errno);
    }
    ~scoped_tmpfs() {
        if (mounted) umount2(path.c_str(), MNT_DETACH);
        rmdir(path.c_str());
    }
    scoped_tmpfs(scoped_tmpfs const&) = delete;
    scoped_tmpfs& operator=(scoped_tmpfs const&) = delete;

    std::string const path;
    bool mounted = false;
    std::string failure;
};

}  // namespace test_support
