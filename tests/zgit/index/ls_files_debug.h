/*
 * Runs git's listing over a fixture repository and turns the text into listed_entry values, while
 * a second path fills the same struct from an index_entry in memory. Both paths mask their flags
 * with stored_flag_bits, so the defaulted equality can compare two entries whole. The stream
 * operator prints the compared fields, which shows where two entries differ.
 */
#pragma once
// What `git ls-files --stage --debug -z` says of every index entry, and the
// same fields of a loaded entry, for field-by-field comparison.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/zgit/files/git_fixture.h"
#include "zgit/index/index_entry.h"

namespace zgit_test {

struct listed_entry {
    std::string path;
    std::string mode;  // octal
    std::string id;
    unsigned stage = 0;
    uint64_t ctime_seconds = 0, ctime_nanoseconds = 0, mtime_seconds = 0, mtime_nanoseconds = 0;
    uint64_t device = 0, inode = 0, user_id = 0, group_id = 0, size = 0;
    uint32_t flags = 0;  // git's in-memory flags, masked to what the file stores

    bool operator==(listed_entry const&) const = default;
};

// The in-memory flag bits that come from the file: assume-valid, extended,
// the stage, intent-to-add and skip-worktree.
constexpr uint32_t stored_flag_bits = 0x8000 | 0x4000 | 0x3000 | (1u << 29) | (1u << 30);

inline std::ostream& operator<<(std::ostream& out, listed_entry const& e) {
    return out << e.mode << " " << e.id << " " << e.stage << " " << e.path << " c" << e.ctime_seconds << ":"
               << e.ctime_nanoseconds << " m" << e.mtime_seconds << ":" << e.mtime_nanoseconds << " d" << e.device
               << " i" << e.inode << " u" << e.user_id << " g" << e.group_id << " s" << e.size << " f" << std::hex
               << e.flags << std::dec;
}

inline std::vector<listed_entry> git_ls_files_debug(git_fixture const& f, std::string const& repo) {
    std::string const text = f.git_ok(repo, {"ls-files", "--stage", "--debug", "-z"});
    std::vector<listed_entry> entries;
    size_t at = 0;
    while (at < text.size()) {
        // With -z only the path ends in a NUL; the debug lines after it end in line feeds. One
        // entry therefore runs from here to the end of its flags line.
        size_t const nul = text.find('\0', at);
        if (nul == std::string::npos) break;
        std::string const head = text.substr(at, nul - at);
        size_t const tab = head.find('\t');
        listed_entry e;
        std::istringstream fields(head.substr(0, tab));
        fields >> e.mode >> e.id >> e.stage;
        // Everything after the first tab is the path, so blanks or further tabs inside a name are
        // kept.
        e.path = head.substr(tab + 1);
        size_t const end = text.find("flags: ", nul);
        size_t const line_end = text.find('\n', end);
        std::string debug = text.substr(nul + 1, line_end - nul - 1);
        // Colons become blanks so that a label reads as one word and "12:34" as two numbers,
        // seconds and nanoseconds.
        for (char& c : debug)
            if (c == ':' || c == '\t' || c == '\n') c = ' ';
        std::istringstream d(debug);
        std::string word;
        std::string flags_hex;
        d >> word >> e.ctime_seconds >> e.ctime_nanoseconds >> word >> e.mtime_seconds >> e.mtime_nanoseconds >> word >>
            e.device >> word >> e.inode >> word >> e.user_id >> word >> e.group_id >> word >> e.size >> word >> flags_hex;
        e.flags = static_cast<uint32_t>(std::stoul(flags_hex, nullptr, 16)) & stored_flag_bits;
        entries.push_back(e);
        at = line_end + 1;
    }
    return entries;
}

// Pads to six digits so the text matches git's listing: octal 100644 stays as it is, and 0 gives
// 000000.
inline std::string octal(uint32_t mode) {
    std::ostringstream out;
    out << std::oct << mode;
    std::string s = out.str();
    while (s.size() < 6) s = "0" + s;
    return s;
}

inline listed_entry listed(zgit::index_entry const& e, zgit::object_format format) {
    listed_entry l;
    l.path = e.path_text().str();
    l.mode = octal(e.mode);
    l.id = zgit::oid_to_hex(e.id, format);
    l.stage = e.stage();
    l.ctime_seconds = e.ctime_seconds;
    l.ctime_nanoseconds = e.ctime_nanoseconds;
    l.mtime_seconds = e.mtime_seconds;
    l.mtime_nanoseconds = e.mtime_nanoseconds;
    l.device = e.device;
    l.inode = e.inode;
    l.user_id = e.user_id;
    l.group_id = e.group_id;
    l.size = e.file_size;
    // The extended flags form the upper 16 bits, as in git's memory: their bit 13 lands on bit 29
    // (intent-to-add) and bit 14 on bit 30 (skip-worktree).
    l.flags = (uint32_t(e.flags) | uint32_t(e.extended_flags) << 16) & stored_flag_bits;
    return l;
}

}  // namespace zgit_test
