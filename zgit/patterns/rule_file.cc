#include "zgit/patterns/rule_file.h"

namespace zgit {

std::optional<std::string> read_rule_file(file_system* fs, substring path, bool follow_symlinks) {
    if (!follow_symlinks) {
        // Without following, the file layer would hand back a link's target text.
        file_stat st;
        if (!fs->lstat(path.str().c_str(), &st) || (st.kind & (kind_symlink | kind_directory))) return std::nullopt;
    }
    // Files over the bound are mapped, not read, and then dropped unread.
    auto opened = fs->open_file(path, follow_symlinks, size_limit::no_limit, largest_rule_file + 1);
    if (!opened.ok()) return std::nullopt;
    uint64_t const size = opened.value()->size();
    if (size > largest_rule_file) return std::nullopt;
    std::string bytes(size, '\0');
    if (size && !opened.value()->read(0, size, bytes.data())) return std::nullopt;
    return bytes;
}

}  // namespace zgit
