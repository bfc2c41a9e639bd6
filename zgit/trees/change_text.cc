/*
 * Derives a change's letter, submodule flag and text from its two sides, where a zero id marks a
 * side that does not exist.
 */
#include "zgit/trees/change_text.h"

namespace zgit {

char change_letter(change const& c) {
    if (c.old_id == oid()) return 'A';
    return c.new_id != oid() ? 'M' : 'D';
}

bool is_submodule_change(change const& c) {
    uint16_t const mode = c.new_id != oid() ? c.new_mode : c.old_mode;
    // Git's submodule mode 0160000 is 0xE000, just above this bound; a symbolic link's 0120000 is
    // 0xA000.
    return mode > 0xDFFF;
}

void change_half_to_text(std::ostream& out, change const& c, bool old_side) {
    out << oid_to_hex(old_side ? c.old_id : c.new_id) << '[' << (old_side ? c.old_path : c.new_path) << ':'
        << (old_side ? c.old_mode : c.new_mode) << ']';
}

void change_to_text(std::ostream& out, change const& c) {
    change_half_to_text(out, c, true);
    out << " \u2192 ";
    change_half_to_text(out, c, false);
}

}  // namespace zgit
