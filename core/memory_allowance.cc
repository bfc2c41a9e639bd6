/*
 * Estimates how much memory the process may still take: the least of what the system has
 * available, what its resource limits leave and what its control group leaves, less a quarter.
 * Each source is read afresh on every call, and one that cannot be read or sets no limit yields
 * unknown. The two parsers take text instead of paths, so they work on any input given to them.
 */
#include "core/memory_allowance.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Being the largest value, it drops out of every std::min, so a missing source never lowers the
// result.
constexpr uint64_t unknown = UINT64_MAX;

// A small file of /proc or /sys; empty when it cannot be read.
std::string read_small_file(char const* path) {
    std::string text;
    FILE* file = std::fopen(path, "re");
    if (!file) return text;
    char chunk[4096];
    // Reads until nothing more comes instead of asking for the size first, since files in /proc
    // commonly report a size of 0.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    std::fclose(file);
    return text;
}

// A decimal number at the start of `text`; unknown when there is none
// ("max" in a control group file).
uint64_t leading_number(std::string const& text) {
    // strtoull alone would turn "max" into 0, which would read as a limit of no memory at all.
    if (text.empty() || text[0] < '0' || text[0] > '9') return unknown;
    return std::strtoull(text.c_str(), nullptr, 10);
}

uint64_t page_size() {
    long const size = sysconf(_SC_PAGESIZE);
    return size > 0 ? uint64_t(size) : 4096;
}

// What a resource limit leaves beyond `used`.
uint64_t limit_headroom(int resource, uint64_t used) {
    rlimit limit;
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return unknown;
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

uint64_t address_space_headroom() {
    // The first two fields of statm: all mapped pages, resident pages.
    unsigned long long mapped = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
    std::string const statm = read_small_file("/proc/self/statm");
    // All six fields are required because the data size, compared with RLIMIT_DATA below, is the
    // sixth. The counts are in pages: 1000 pages of 4096 bytes are 4,096,000 bytes.
    if (std::sscanf(statm.c_str(), "%llu %llu %llu %llu %llu %llu", &mapped, &resident, &shared, &text, &library,
                    &data) != 6)
        return unknown;
    return std::min(limit_headroom(RLIMIT_AS, mapped * page_size()), limit_headroom(RLIMIT_DATA, data * page_size()));
}

uint64_t cgroup_headroom() {
    substring const group = unified_cgroup_of(read_small_file("/proc/self/cgroup"));
    if (group.empty()) return unknown;
    std::string const folder = "/sys/fs/cgroup" + group.str();
    uint64_t const limit = leading_number(read_small_file((folder + "/memory.max").c_str()));
    uint64_t const current = leading_number(read_small_file((folder + "/memory.current").c_str()));
    if (limit == unknown || current == unknown) return unknown;
    return limit > current ? limit - current : 0;
}

}  // namespace

uint64_t mem_available_of(substring meminfo) {
    std::string const text = meminfo.str();
    size_t const at = text.find("MemAvailable:");
    // The name must start a line, so a longer name that merely ends in it is not accepted.
    if (at == std::string::npos || (at != 0 && text[at - 1] != '\n')) return unknown;
    char* end = nullptr;
    unsigned long long const kib = std::strtoull(text.c_str() + at + 13, &end, 10);
    // An end that has not moved means no digits followed the name, which differs from a real value
    // of 0.
    if (end == text.c_str() + at + 13) return unknown;
    return kib > unknown / 1024 ? unknown : uint64_t(kib) * 1024;
}

substring unified_cgroup_of(substring cgroup_list) {
    for (char const* line = cgroup_list.begin; line < cgroup_list.end;) {
        char const* line_end = std::find(line, cgroup_list.end, '\n');
        // Looks for the unified hierarchy's entry: "0::/user.slice" gives "/user.slice". The
        // length test demands at least one character after the colons.
        if (line_end - line > 3 && line[0] == '0' && line[1] == ':' && line[2] == ':') {
            substring const path(line + 3, line_end);
            // The root group has no memory.max file, so it is reported like a missing entry.
            return path == substring("/") ? substring() : path;
        }
        // For a last line without a line break this steps past the end, which is why the loop
        // tests with < and not !=.
        line = line_end + 1;
    }
    return substring();
}

uint64_t memory_allowance() {
    uint64_t const least = std::min({mem_available_of(read_small_file("/proc/meminfo")), address_space_headroom(),
                                     cgroup_headroom()});
    // Subtracting a quarter cannot overflow as multiplying by three first could: 8 GiB gives 6
    // GiB. The unknown value is passed on whole, so callers can still recognise it.
    return least == unknown ? unknown : least - least / 4;
}
