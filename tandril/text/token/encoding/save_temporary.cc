#include "tandril/text/token/encoding/save_temporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <exception>

#include "core/log.h"
#include "core/mx3.h"
#include "core/random_numbers.h"

namespace {

// Nobody else may read a save before it is complete.
constexpr mode_t temporary_mode = 0600;
constexpr char temporary_suffix[] = ".corv-tmp";
constexpr size_t random_digits = 16;
// Leaves room for the dot, the digits and the suffix within a name of 255
// bytes; longer target names are cut (on a character boundary).
constexpr size_t longest_target_part = 200;
constexpr time_t stale_after_seconds = 60;

substring target_part(substring target_name) {
    if (target_name.length() <= longest_target_part) return target_name;
    char const* end = target_name.begin + longest_target_part;
    while (end > target_name.begin && (static_cast<unsigned char>(*end) & 0xC0) == 0x80) --end;
    return substring(target_name.begin, end);
}

uint64_t random_name_bits() {
    try {
        return uint64_t{random_seed()} << 32 | random_seed();
    } catch (std::exception const&) {
        // Without the system's source the names are still unlikely to meet;
        // creation is exclusive, so a guess costs a retry and nothing else.
        static std::atomic<uint64_t> counter{0};
        uint64_t const now = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        return mx3_mix(now ^ uint64_t(getpid()) << 40 ^ counter.fetch_add(1));
    }
}

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

FILE* make_temporary_file(char const* folder, substring target_name, std::string* name) {
    substring const part = target_part(target_name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char digits[random_digits + 1];
        std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(random_name_bits()));
        std::string candidate = folder;
        candidate += "/.";
        candidate.append(part.begin, part.length());
        candidate += '.';
        candidate += digits;
        candidate += temporary_suffix;
        if (candidate.size() >= 4096) {
            errno = ENAMETOOLONG;
            return nullptr;
        }
        int const fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, temporary_mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;  // another name would fail the same way
        }
        FILE* file = fdopen(fd, "w");
        if (!file) {
            int const saved = errno;
            close(fd);
            unlink(candidate.c_str());
            errno = saved;
            return nullptr;
        }
        // A folder whose files all get fixed permissions would give the
        // renamed file those instead of the target's.
        struct stat st;
        if (fchmod(fd, temporary_mode) != 0 || fstat(fd, &st) != 0 || (st.st_mode & 07777) != temporary_mode) {
            CORVANE_LOG_HERE << "remote file system detected, falling back to non-atomic" << " save";
            std::fclose(file);
            unlink(candidate.c_str());
            errno = EPERM;
            return nullptr;
        }
        *name = std::move(candidate);
        return file;
    }
    errno = EEXIST;
    return nullptr;
}

bool is_temporary_of(substring name, substring target_name) {
    substring const part = target_part(target_name);
    size_t const suffix_length = sizeof temporary_suffix - 1;
    if (name.length() != 1 + part.length() + 1 + random_digits + suffix_length) return false;
    char const* p = name.begin;
    if (*p++ != '.' || substring(p, p + part.length()) != part) return false;
    p += part.length();
    if (*p++ != '.') return false;
    for (char const* const digits_end = p + random_digits; p != digits_end; ++p)
        if (!is_lower_hex(*p)) return false;
    return substring(p, name.end) == substring(temporary_suffix);
}

void remove_stale_temporaries(char const* folder, substring target_name) {
    DIR* dir = opendir(folder);
    if (!dir) return;
    int const fd = dirfd(dir);
    time_t const cutoff = std::time(nullptr) - stale_after_seconds;
    while (dirent* entry = readdir(dir)) {
        if (!is_temporary_of(substring(entry->d_name), target_name)) continue;
        struct stat st;
        if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_mtime >= cutoff) continue;
        unlinkat(fd, entry->d_name, 0);
    }
    closedir(dir);
}

std::string make_staging_folder() {
    std::string parent = "/tmp";
    if (char const* runtime = getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat st;
        if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0)
            parent = runtime;
    }
    std::string pattern = parent + "/corvane-save.XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}
