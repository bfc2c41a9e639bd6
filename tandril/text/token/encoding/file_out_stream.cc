#include "tandril/text/token/encoding/file_out_stream.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/path_functions.h"
#include "core/sstrerror.h"

namespace {

std::string folder_of(std::string const& path) {
    substring const dir = branch_path(path);
    if (!dir.empty()) return std::string(dir.begin, dir.length());
    return !path.empty() && path[0] == '/' ? "/" : ".";
}

bool belongs_to_user(struct stat const& st) { return st.st_uid == getuid() && st.st_gid == getgid(); }

// errno, or EIO for a failure that left none.
int last_error() { return errno ? errno : EIO; }

// The stream's error for a target that is not a regular file; no call sets
// it as errno.
constexpr int not_a_regular_file = -1;

// Opens an existing or new regular file for writing, or returns the error.
// Without O_NONBLOCK a pipe would hold the caller in open() until a reader
// came; a pipe, socket or device may also never take the text.
int open_regular_file(char const* target, int open_flags, int* fd) {
    *fd = open(target, open_flags | O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (*fd < 0) return errno == ENXIO ? not_a_regular_file : last_error();
    struct stat st;
    int const failure = fstat(*fd, &st) != 0 ? last_error() : S_ISREG(st.st_mode) ? 0 : not_a_regular_file;
    if (failure == 0) return 0;
    close(*fd);
    *fd = -1;
    return failure;
}

// ENOSPC unless the file system of `fd` has room for `size` more bytes.
// The blocks the target holds now are not counted: they are given back only
// once it is cut, and counting them could cut it without room for the rest.
int check_room(int fd, uint64_t size) {
    struct statvfs vfs;
    // A file system that reports no blocks at all cannot tell.
    if (fstatvfs(fd, &vfs) != 0 || vfs.f_blocks == 0) return 0;
    uint64_t const block = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    return size <= uint64_t(vfs.f_bavail) * block ? 0 : ENOSPC;
}

}  // namespace

bool can_write(char const* path, bool may_add_permission, struct stat& st, int* code) {
    if (access(path, W_OK) == 0) return true;
    bool const own = st.st_uid == getuid();
    if (own && may_add_permission) {
        st.st_mode |= S_IWUSR;
        if (chmod(path, st.st_mode & 07777) == 0) return true;
        *code = out_stream_failed;
        return false;
    }
    *code = own ? out_stream_own_file_readonly : out_stream_other_file_readonly;
    return false;
}

FileOutStream::FileOutStream(std::string const& target, int stream_flags, save_services& system_services)
    : path(target), flags(stream_flags), services(system_services) {
    target_existed = stat(path.c_str(), &target_stat) == 0;
    if (!target_existed) target_stat = {};

    // Only a plain file with a single name can be replaced by a new one: other
    // names would keep the old text, and a device or pipe would be lost.
    if (target_existed && (flags & file_out_atomic) && S_ISREG(target_stat.st_mode) && target_stat.st_nlink == 1) {
        open_temporary_beside_target();
        if (file || error != 0) return;
    }

    int open_error = open_in_place();
    if (!file && open_error != not_a_regular_file && (flags & file_out_may_add_write)) {
        struct stat st = target_stat;
        int code = 0;
        if (can_write(path.c_str(), true, st, &code)) open_error = open_in_place();
    }
    if (file) return;

    error = open_error;
    // Not even with administrator rights.
    if (error == not_a_regular_file) return;
    struct stat folder_stat;
    bool const folder_missing = stat(folder_of(path).c_str(), &folder_stat) != 0 && errno == ENOENT;
    // The user's own file is never copied with administrator rights.
    if (folder_missing || (target_existed && belongs_to_user(target_stat))) return;
    error = 0;
    open_staged_copy();
}

void FileOutStream::open_temporary_beside_target() {
    // Beside the file a link leads to, so the rename never crosses file
    // systems.
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return;
    std::string const real_path = resolved;
    file = make_temporary_file(folder_of(real_path).c_str(), leaf_name(real_path), &temp_path);
    if (file) return;
    int const failure = last_error();
    // A folder that may not take a new file leaves the target to be written
    // in place, and so does one with no inode left; the commit checks that
    // the disk has room for the text first.
    if (failure == EACCES || failure == EPERM || failure == EROFS) return;
    if (failure == ENOSPC) {
        CORVANE_LOG_HERE << "no room for a temporary file beside " << path << ", so it is saved in place";
        return;
    }
    // Quotas and descriptor limits would fail the write in place as well,
    // after the target was cut: fail before touching it.
    error = failure;
}

int FileOutStream::open_in_place() {
    // Not truncated here: the bytes are held until the commit knows they fit.
    int fd = -1;
    if (int const failure = open_regular_file(path.c_str(), O_CREAT, &fd)) return failure;
    file = fdopen(fd, "wb");
    if (file) return 0;
    int const failure = last_error();
    close(fd);
    return failure;
}

void FileOutStream::open_staged_copy() {
    staging_folder = make_staging_folder();
    if (staging_folder.empty()) {
        error = last_error();
        return;
    }
    file = make_temporary_file(staging_folder.c_str(), leaf_name(path), &temp_path);
    if (file) return;
    error = last_error();
    rmdir(staging_folder.c_str());
    staging_folder.clear();
}

FileOutStream::~FileOutStream() {
    close_file();
    remove_temporary();
}

size_t FileOutStream::write(void const* data, size_t size) {
    if (!file || !data || size == 0) return 0;
    if (temp_path.empty()) {
        held.append(static_cast<char const*>(data), size);
        return size;
    }
    size_t const written = std::fwrite(data, 1, size, file);
    if (written < size && error == 0) error = last_error();
    return written;
}

bool FileOutStream::commit(std::string* message, int* code) {
    message->clear();
    *code = out_stream_ok;
    if (file) {
        if (temp_path.empty() && error == 0) error = write_held_bytes();
        if (std::fflush(file) != 0 && error == 0) error = last_error();
        if (error == 0) error = sync_error(fileno(file));
        if (std::ferror(file) && error == 0) error = last_error();
    } else {
        *code = out_stream_failed;
        if (target_existed && !(flags & file_out_may_add_write)) {
            struct stat st = target_stat;
            if (!can_write(path.c_str(), false, st, code)) {
                *message = path + " is readonly";
                return false;
            }
        }
        // Nothing was written anywhere.
        if (error == 0) error = EIO;
    }

    if (error == 0 && temp_path.empty()) error = close_file();
    if (error != 0) {
        close_file();
        remove_temporary();
        *message = error_text(error);
        *code = out_stream_failed;
        return false;
    }
    if (temp_path.empty()) return true;
    return commit_temporary(message, code);
}

bool FileOutStream::commit_temporary(std::string* message, int* code) {
    std::string resolved;
    char resolved_buffer[PATH_MAX];
    if (realpath(path.c_str(), resolved_buffer)) {
        resolved = resolved_buffer;
    } else if (errno == ENOENT) {
        if (FILE* created = std::fopen(path.c_str(), "we")) {
            std::fclose(created);
            resolved = path;
        } else {
            *message = "cannot create new file " + path + ": " + sstrerror(errno);
            *code = out_stream_failed;
        }
    } else {
        *message = "realpath on " + path + " failed: " + sstrerror(errno);
        CORVANE_LOG_HERE << *message;
        *code = out_stream_failed;
    }

    if (!resolved.empty()) {
        struct stat st = target_stat;
        if (can_write(resolved.c_str(), flags & file_out_may_add_write, st, code)) {
            if (!give_target_attributes(st)) {
                // The new file could not carry the target's owner or mode;
                // the target keeps both when it is overwritten instead.
                int const failure = write_in_place(resolved.c_str());
                close_file();
                remove_temporary();
                if (failure == 0) {
                    remove_stale_temporaries(folder_of(resolved).c_str(), leaf_name(resolved));
                    return true;
                }
                *message = error_text(failure);
                *code = out_stream_failed;
                return false;
            }
            if (int const failure = close_file()) {
                remove_temporary();
                *message = sstrerror(failure);
                *code = out_stream_failed;
                return false;
            }
            if (rename(temp_path.c_str(), resolved.c_str()) == 0) {
                temp_path.clear();
                remove_temporary();
                remove_stale_temporaries(folder_of(resolved).c_str(), leaf_name(resolved));
                return true;
            }
            *message = "rename(" + temp_path + ", " + resolved + ") failed: " + sstrerror(errno);
            *code = out_stream_failed;
        } else {
            *message = path + " is readonly";
        }
    }
    return copy_as_administrator(message, code);
}

int FileOutStream::write_held_bytes() {
    int const fd = fileno(file);
    if (int const failure = check_room(fd, held.size())) return failure;
    if (ftruncate(fd, 0) != 0) return last_error();
    if (!held.empty() && std::fwrite(held.data(), 1, held.size(), file) != held.size()) return last_error();
    std::string().swap(held);
    return 0;
}

bool FileOutStream::give_target_attributes(struct stat const& st) {
    // A target that did not exist keeps the temporary file's own.
    if (!target_existed) return true;
    int const fd = fileno(file);
    return fchown(fd, st.st_uid, st.st_gid) == 0 && fchmod(fd, st.st_mode & 0777) == 0;
}

int FileOutStream::write_in_place(char const* target) {
    int const in = open(temp_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return last_error();
    int out = -1;
    if (int const failure = open_regular_file(target, 0, &out)) {
        close(in);
        return failure;
    }
    struct stat in_stat;
    int failure = fstat(in, &in_stat) == 0 ? check_room(out, uint64_t(in_stat.st_size)) : last_error();
    if (failure == 0 && ftruncate(out, 0) != 0) failure = last_error();
    if (failure) {
        close(out);
        close(in);
        return failure;
    }
    std::vector<char> chunk(1 << 20);
    for (;;) {
        ssize_t const got = read(in, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got < 0) failure = last_error();
            break;
        }
        for (ssize_t done = 0; done < got && failure == 0;) {
            ssize_t const put = ::write(out, chunk.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) failure = last_error();
            else done += put;
        }
        if (failure) break;
    }
    if (failure == 0) failure = sync_error(out);
    if (close(out) != 0 && failure == 0) failure = last_error();
    close(in);
    return failure;
}

bool FileOutStream::copy_as_administrator(std::string* message, int* code) {
    bool copied = false;
    int const closed = close_file();
    if (closed != 0) {
        *message = sstrerror(closed);
        *code = out_stream_failed;
    } else if (!(flags & file_out_no_administrator) && !(target_existed && belongs_to_user(target_stat))) {
        std::string reason;
        // The file checked now is the one the copy may overwrite: a link
        // the target is, is followed here and not by the elevated step.
        file_identity expected;
        std::string target = path;
        char resolved[PATH_MAX];
        if (target_existed && realpath(path.c_str(), resolved)) {
            target = resolved;
            expected = {true, uint64_t(target_stat.st_dev), uint64_t(target_stat.st_ino)};
        }
        copied = services.administrator_copy(temp_path.c_str(), target.c_str(), expected, &reason);
        if (copied) {
            message->clear();
            *code = out_stream_ok;
        } else {
            *message = "administrator_copy_file(" + temp_path + ", " + path + ") failed: " + reason;
        }
    }
    remove_temporary();
    return copied;
}

int FileOutStream::sync_error(int fd) {
    if (services.sync_file(fd) == 0) return 0;
    // Files with no disk behind them (under /proc or /sys) cannot be flushed.
    return errno == EINVAL ? 0 : last_error();
}

std::string FileOutStream::error_text(int failure) const {
    return failure == not_a_regular_file ? path + " is not a regular file" : sstrerror(failure);
}

int FileOutStream::close_file() {
    if (!file) return 0;
    int const result = std::fclose(file);
    file = nullptr;
    return result == 0 ? 0 : last_error();
}

void FileOutStream::remove_temporary() {
    if (!temp_path.empty()) unlink(temp_path.c_str());
    temp_path.clear();
    if (!staging_folder.empty()) rmdir(staging_folder.c_str());
    staging_folder.clear();
}
