#include "tandril/text/token/encoding/file_out_stream.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/path_functions.h"
#include "core/random_numbers.h"
#include "core/sstrerror.h"

namespace {

// Nobody else may read a save before it is complete.
constexpr mode_t temporary_mode = 0600;

unsigned int temporary_name_seed() {
    unsigned int seed;
    try {
        seed = random_seed();
    } catch (std::exception const&) {
        // Names are only tried; a guessable seed costs retries, not safety.
        seed = static_cast<unsigned int>(getpid()) ^ static_cast<unsigned int>(std::time(nullptr));
    }
    seed %= 2147483647u;
    return seed ? seed : 1;
}

std::string folder_of(std::string const& path) {
    substring const dir = branch_path(path);
    if (!dir.empty()) return std::string(dir.begin, dir.length());
    return !path.empty() && path[0] == '/' ? "/" : ".";
}

bool belongs_to_user(struct stat const& st) { return st.st_uid == getuid() && st.st_gid == getgid(); }

// errno, or EIO for a failure that left none.
int last_error() { return errno ? errno : EIO; }

}  // namespace

FILE* make_temporary_file(char const* folder, std::string* name) {
    unsigned int state = temporary_name_seed();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char candidate[4096];
        int const length = std::snprintf(candidate, sizeof candidate, "%s/.corv%x.tmp", folder,
                                         minstd_next(&state) % 4096);
        if (length < 0 || length >= int(sizeof candidate)) {
            errno = ENAMETOOLONG;
            return nullptr;
        }
        int const fd = open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, temporary_mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;  // another name would fail the same way
        }
        FILE* file = fdopen(fd, "w");
        if (!file) {
            int const saved = errno;
            close(fd);
            unlink(candidate);
            errno = saved;
            continue;
        }
        // A folder whose files all get fixed permissions would give the
        // renamed file those instead of the target's; such a target is
        // written in place.
        struct stat st;
        if (fchmod(fd, temporary_mode) != 0 || fstat(fd, &st) != 0 || (st.st_mode & 07777) != temporary_mode) {
            CORVANE_LOG_HERE << "remote file system detected, falling back to non-atomic"
                                                     << " save";
            std::fclose(file);
            unlink(candidate);
            return nullptr;
        }
        *name = candidate;
        return file;
    }
    errno = EEXIST;
    return nullptr;
}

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
    // names would keep the old text, and a device or pipe would be lost. The
    // temporary file goes beside the file a link leads to, so the rename never
    // crosses file systems.
    if (target_existed && (flags & file_out_atomic) && S_ISREG(target_stat.st_mode) && target_stat.st_nlink == 1) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved)) file = make_temporary_file(folder_of(resolved).c_str(), &temp_path);
    }

    int open_error = 0;
    if (!file) {
        file = std::fopen(path.c_str(), "wbe");
        if (!file) open_error = last_error();
    }
    if (!file && (flags & file_out_may_add_write)) {
        struct stat st = target_stat;
        int code = 0;
        if (can_write(path.c_str(), true, st, &code)) {
            file = std::fopen(path.c_str(), "wbe");
            if (!file) open_error = last_error();
        }
    }
    if (file) return;

    error = open_error;
    struct stat folder_stat;
    bool const folder_missing = stat(folder_of(path).c_str(), &folder_stat) != 0 && errno == ENOENT;
    // The user's own file is never copied with administrator rights.
    if (folder_missing || (target_existed && belongs_to_user(target_stat))) return;
    error = 0;
    file = make_temporary_file("/tmp", &temp_path);
    if (!file) error = last_error();
}

FileOutStream::~FileOutStream() {
    close_file();
    remove_temporary();
}

size_t FileOutStream::write(void const* data, size_t size) {
    if (!file || !data || size == 0) return 0;
    size_t const written = std::fwrite(data, 1, size, file);
    if (written < size && error == 0) error = last_error();
    return written;
}

bool FileOutStream::commit(std::string* message, int* code) {
    message->clear();
    *code = out_stream_ok;
    if (file) {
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
        *message = sstrerror(error);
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
                if (failure == 0) return true;
                *message = sstrerror(failure);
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

bool FileOutStream::give_target_attributes(struct stat const& st) {
    // A target that did not exist keeps the temporary file's own.
    if (!target_existed) return true;
    int const fd = fileno(file);
    return fchown(fd, st.st_uid, st.st_gid) == 0 && fchmod(fd, st.st_mode & 0777) == 0;
}

int FileOutStream::write_in_place(char const* target) {
    int const in = open(temp_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return last_error();
    int const out = open(target, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0) {
        int const failure = last_error();
        close(in);
        return failure;
    }
    int failure = 0;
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
        copied = services.administrator_copy(temp_path.c_str(), path.c_str(), &reason);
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
    // Devices and pipes have nothing to flush to a disk.
    return errno == EINVAL ? 0 : last_error();
}

int FileOutStream::close_file() {
    if (!file) return 0;
    int const result = std::fclose(file);
    file = nullptr;
    return result == 0 ? 0 : last_error();
}

void FileOutStream::remove_temporary() {
    if (temp_path.empty()) return;
    unlink(temp_path.c_str());
    temp_path.clear();
}
