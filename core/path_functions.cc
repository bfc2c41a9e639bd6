#include "core/path_functions.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/ahash.h"
#include "core/file_operations.h"
#include "core/hash_bytes.h"
#include "core/mx3.h"
#include "core/string_buffer.h"

namespace {

// The ASCII capitals of 8 bytes lowered at once: a byte gets 0x20 added
// when it is below 0x80 and in 'A'..'Z'.
uint64_t lower_ascii_word(uint64_t word) {
    uint64_t const ones = 0x0101010101010101u;
    uint64_t const high_bits = 0x8080808080808080u;
    uint64_t const seven_bits = word & ~high_bits;
    uint64_t const at_least_a = seven_bits + (0x80 - 'A') * ones;
    uint64_t const above_z = seven_bits + (0x7f - 'Z') * ones;
    uint64_t const capitals = (at_least_a ^ above_z) & ~word & high_bits;
    return word | (capitals >> 2);
}

// Up to 8 bytes packed little-endian, lowered.
uint64_t lowered_word(char const* p, unsigned long n) {
    uint64_t word = 0;
    std::memcpy(&word, p, n);
    return lower_ascii_word(word);
}

// The text before the first "/" of `path`, or empty when it has none (a
// last component is a file, not a folder).
substring first_folder(substring path) {
    char const* slash = path.find('/');
    return slash ? substring(path.begin, slash) : substring();
}

substring without_leading_slash(substring path) {
    if (!path.empty() && path.begin[0] == '/') ++path.begin;
    return path;
}

}  // namespace

path_parts decompose(substring path) {
    path_parts parts;
    if (path.empty()) return parts;
    if (path.end[-1] == '/') --path.end;
    if (char const* slash = path.rfind('/')) {
        parts.dir = substring(path.begin, slash);
        parts.name = substring(slash + 1, path.end);
    } else {
        parts.name = path;
    }
    parts.stem = parts.name;
    char const* dot = parts.name.rfind('.');
    if (dot && dot != parts.name.begin) {
        parts.stem.end = dot;
        if (dot + 1 != parts.name.end) parts.ext = substring(dot + 1, parts.name.end);
    }
    return parts;
}

substring branch_path(substring path) { return decompose(path).dir; }
substring leaf_name(substring path) { return decompose(path).name; }
substring base_name(substring path) { return decompose(path).stem; }
substring extension(substring path) { return decompose(path).ext; }

std::string with_extension(substring path, substring ext) {
    path_parts const parts = decompose(path);
    std::string out;
    if (!parts.ext.empty()) {
        out.assign(path.begin, parts.ext.begin);  // the dot included
    } else if (parts.stem.empty()) {
        return out;
    } else {
        out.assign(path.begin, parts.stem.end);
        out += '.';
    }
    out.append(ext.begin, ext.length());
    return out;
}

substring compress_path(substring path, string_buffer* out) {
    unsigned long const size = path.length();
    out->resize(size);
    if (size == 0) return substring(out->data, out->data);

    // The kept components are written backwards from the end of the buffer,
    // walking the path from its last component to its first, so a ".." is
    // seen before the components it cancels. The result is never longer
    // than the path: each "/" written stands for one "/" of the input.
    char* const end = out->data + size;
    char* write = end;
    bool wrote_any = false;
    unsigned long pending_parents = 0;
    char const* component_end = path.end;
    for (;;) {
        char const* component_begin = component_end;
        while (component_begin != path.begin && component_begin[-1] != '/') --component_begin;
        bool const is_first = component_begin == path.begin;
        bool const is_last = component_end == path.end;
        substring const component(component_begin, component_end);

        bool const inside_slash_run = component.empty() && !is_first && !is_last;
        if (inside_slash_run || component == ".") {
            // Names nothing.
        } else if (component == "..") {
            ++pending_parents;
        } else if (component.empty() && is_first) {
            // The root: ".." cannot climb above it, so an absolute path
            // stays absolute.
            *--write = '/';
            wrote_any = true;
        } else if (pending_parents > 0) {
            --pending_parents;
        } else {
            if (wrote_any) *--write = '/';
            write -= component.length();
            std::memcpy(write, component.begin, component.length());
            wrote_any = true;
        }

        if (is_first) break;
        component_end = component_begin - 1;
    }

    unsigned long const kept = static_cast<unsigned long>(end - write);
    std::memmove(out->data, write, kept);
    out->resize(kept);
    return substring(out->data, out->data + kept);
}

std::string make_full_path(substring dir, substring path) {
    string_buffer joined;
    if (path.empty() || path.begin[0] != '/') {
        joined.append(dir);
        if (!dir.empty() && dir.end[-1] != '/') joined += '/';
    }
    joined.append(path);
    string_buffer compressed;
    return compress_path(substring(joined.data, joined.data + joined.length), &compressed).str();
}

substring make_relative_path(substring base, substring path) {
    if (!base.empty() && path.length() > base.length() && path.begins_with(base) && path.begin[base.length()] == '/') {
        return path.substr(base.length() + 1);
    }
    return path;
}

std::string const& home_dir() {
    static std::string const home = [] {
        char const* value = std::getenv("HOME");
        return std::string(value ? value : "");
    }();
    return home;
}

std::string convert_from_native_path(substring path) {
    if (path.empty() || path.begin[0] != '~') return path.str();
    substring rest = path.substr(1);
    if (!rest.empty() && rest.begin[0] == '/') rest = rest.substr(1);
    std::string const& home = home_dir();
    std::string out = home;
    if (!home.empty() && home.back() != '/') out += '/';
    out.append(rest.begin, rest.length());
    return out;
}

std::string convert_from_native_path(std::string const& path) { return convert_from_native_path(substring(path)); }
std::string convert_to_native_path(substring path) { return path.str(); }
std::string convert_to_native_path(std::string const& path) { return path; }
std::string convert_header_to_native_path(std::string path) { return path; }

std::string display_path(substring path) {
    std::string const& home = home_dir();
    if (!home.empty() && path.begins_with(home)) {
        substring const rest = path.substr(home.size());
        if (rest.empty() || rest.begin[0] == '/') return "~" + rest.str();
    }
    return path.str();
}

std::string this_executable_path() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t const n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // A result that fills the buffer may have been cut.
        if (static_cast<unsigned long>(n) < buffer.size()) {
            std::string const link(buffer.data(), static_cast<unsigned long>(n));
            std::string resolved;
            resolve_path(link.c_str(), &resolved);  // leaves the link text when it fails
            return resolved;
        }
        buffer.resize(buffer.size() + 1024);
    }
}

int path_distance(substring a, substring b) {
    a = without_leading_slash(a);
    b = without_leading_slash(b);
    if (a.empty()) return static_cast<int>(b.count('/'));
    if (b.empty()) return static_cast<int>(a.count('/'));
    for (;;) {
        substring const folder_a = first_folder(a);
        substring const folder_b = first_folder(b);
        if (folder_a.empty() && folder_b.empty()) return 0;
        if (folder_a != folder_b) return static_cast<int>(a.count('/') + b.count('/'));
        a.begin = folder_a.end + 1;
        b.begin = folder_b.end + 1;
    }
}

int strict_cs_compare_path(substring a, substring b) { return a.compare(b); }
int ci_compare_path(substring a, substring b) { return a.icompare(b); }

int cs_compare_path(substring a, substring b) {
    int const folded = a.icompare(b);
    return folded != 0 ? folded : a.compare(b);
}

uint64_t cs_hash_path(substring path) { return hash_bytes_64(path.begin, path.length()); }

uint64_t ci_hash_path(substring path) {
    unsigned long const n = path.length();
    unsigned long const full_blocks = n / 8;
    char const* p = path.begin;
    uint64_t const tail = lowered_word(p + full_blocks * 8, n % 8);
    // The same steps as hash_bytes_64, fed the lowered words.
    if (hash_uses_aes()) {
        ahash_hasher hasher{ahash_seed()};
        hasher.add(n);
        for (unsigned long i = 0; i < full_blocks; ++i) hasher.add(lowered_word(p + i * 8, 8));
        hasher.add(tail);
        return hasher.end();
    }
    uint64_t h = mx3_mix_stream(7, n);
    for (unsigned long i = 0; i < full_blocks; ++i) h = mx3_mix_stream(h, lowered_word(p + i * 8, 8));
    return mx3_mix(mx3_mix_stream(h, tail));
}

path_compare_function compare_path_func(bool case_sensitive) {
    return case_sensitive ? cs_compare_path : ci_compare_path;
}

path_compare_function strict_compare_path_func(bool case_sensitive) {
    return case_sensitive ? strict_cs_compare_path : ci_compare_path;
}

path_hash_function hash_path_func(bool case_sensitive) { return case_sensitive ? cs_hash_path : ci_hash_path; }

int compare_path(bool case_sensitive, substring a, substring b) { return compare_path_func(case_sensitive)(a, b); }

path_functions detect_path_functions(substring, bool case_insensitive) {
    if (case_insensitive) return {ci_compare_path, ci_hash_path};
    return {cs_compare_path, cs_hash_path};
}

bool detect_path_case_sensitive(substring, bool case_insensitive) { return !case_insensitive; }

bool dir_is_case_sensitive(substring) { return true; }

bool is_path_or_sub_path(substring dir, substring path, path_compare_function compare) {
    if (dir.length() >= 2 && dir.end[-1] == '/') --dir.end;
    unsigned long const n = dir.length();
    if (path.length() < n) return false;
    if (compare(dir, path.substr(0, n)) != 0) return false;
    if (path.length() == n) return true;
    // A folder that still ends in "/" is the root: everything after it is inside.
    return path.begin[n] == '/' || (n > 0 && dir.end[-1] == '/');
}
