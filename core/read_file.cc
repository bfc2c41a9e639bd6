/*
 * Reads whole files into a new array, a string_buffer or a std::string. All three overloads go
 * through file_to_read: open checks the path, kind and size and sets length, the caller then
 * provides that much room, and read fills it in one call. The destructor closes the stream on
 * every return path. Errors from errno are mapped to read_file_error and stored through report,
 * which accepts a null pointer.
 */
#include "core/read_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "core/string_buffer.h"

namespace {

void report(read_file_error* error, read_file_error reason) {
    if (error) *error = reason;
}

// An open file whose length is known and within the limit; closes itself.
class file_to_read {
public:
    // Also runs after a failed open, when file may still be null.
    ~file_to_read() {
        if (file) std::fclose(file);
    }

    bool open(char const* path, unsigned long max_size, read_file_error* error) {
        // Close-on-exec: a process spawned meanwhile must not inherit it.
        file = std::fopen(path, "rbe");
        if (!file) {
            // errno is read straight after fopen, before another call can change it.
            report(error, read_file_error_from_errno(errno));
            return false;
        }
        // One fread fills the caller's buffer; a stdio buffer would only be
        // copied through.
        std::setvbuf(file, nullptr, _IONBF, 0);
        // A folder opens for reading but has no bytes to give.
        struct stat st;
        // Tested before the length, so a folder is reported as such whatever size it would give.
        // If fstat itself fails, the checks go on.
        if (fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode)) {
            report(error, read_file_error::is_directory);
            return false;
        }
        // Unsigned, so a failed length query (-1) counts as too large.
        length = static_cast<unsigned long>(flength(file));
        // A length equal to max_size passes.
        if (length > max_size) {
            report(error, read_file_error::too_large);
            return false;
        }
        return true;
    }

    // Reads all `length` bytes into `into`.
    bool read(void* into, read_file_error* error) {
        if (std::fread(into, 1, length, file) == length) return true;
        // A short read without a stream error means the file ended early, for instance because it
        // shrank after its length was taken. errno says nothing about that, so it becomes
        // io_error.
        report(error, std::ferror(file) ? read_file_error_from_errno(errno) : read_file_error::io_error);
        return false;
    }

    unsigned long length = 0;

private:
    FILE* file = nullptr;
};

}  // namespace

read_file_error read_file_error_from_errno(int err) {
    switch (err) {
        case ENOENT:
        case EOVERFLOW:
            return read_file_error::not_found;
        case EACCES:
            return read_file_error::access_denied;
        case EISDIR:
            return read_file_error::is_directory;
        case EFBIG:
            return read_file_error::too_large;
        default:
            return read_file_error::io_error;
    }
}

long flength(FILE* file) {
    // The length is the offset at the end of the stream; the second seek returns to the start so
    // that a following read gets the whole file.
    std::fseek(file, 0, SEEK_END);
    long const length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    return length;
}

FILE* utf8_fopen(char const* path, char const* mode) { return std::fopen(path, mode); }

extern "C" FILE* utf8_fopen_clinkage(char const* path, char const* mode) { return std::fopen(path, mode); }

bool read_file(char const* path, unsigned long max_size, unsigned char** data, unsigned long* size,
               read_file_error* error) {
    *data = nullptr;
    *size = 0;
    file_to_read file;
    if (!file.open(path, max_size, error)) return false;
    // An empty file succeeds with *data null, so callers must test the return value and not the
    // pointer.
    if (file.length == 0) return true;
    // Held by the unique_ptr until the read succeeds, so a failed read frees it and *data stays
    // null.
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[file.length]);
    if (!file.read(buffer.get(), error)) return false;
    *data = buffer.release();
    *size = file.length;
    return true;
}

bool read_file(char const* path, string_buffer* out, unsigned long max_size, read_file_error* error) {
    file_to_read file;
    if (!file.open(path, max_size, error)) return false;
    // Resized only after open succeeds, which is what keeps the old contents when the file cannot
    // be opened.
    out->resize(file.length);
    if (file.read(out->data, error)) return true;
    // Drops the partly filled bytes, so a failed read cannot pass for content.
    out->resize(0);
    return false;
}

bool read_file(char const* path, std::string* out, unsigned long max_size, read_file_error* error) {
    file_to_read file;
    if (!file.open(path, max_size, error)) return false;
    out->resize(file.length);
    if (file.read(out->data(), error)) return true;
    out->clear();
    return false;
}
