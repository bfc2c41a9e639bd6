/*
 * Compares two stats field by field and maps a git mode to one kind bit; a mode without a case,
 * such as 0100644, gives 0.
 */
#include "zgit/files/file_stat.h"

namespace zgit {

bool same_stamp(file_stat const& a, file_stat const& b) {
    return a.size == b.size && a.mtime == b.mtime && a.ctime == b.ctime && a.inode == b.inode &&
           a.device == b.device && a.kind == b.kind;
}

uint32_t file_kind_from_mode(uint16_t mode) {
    switch (mode) {
    case 0100755: return kind_executable;
    case 0120000: return kind_symlink;
    case 0160000: return kind_gitlink;
    default: return 0;
    }
}

}  // namespace zgit
