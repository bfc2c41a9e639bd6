/*
 * Decides when two HEAD values are the same and turns one into text for display.
 */
#include "vcs/git_status.h"

#include <cstring>

bool same_head(head_info const& a, head_info const& b) {
    if (a.kind != b.kind) return false;
    return a.kind == 0 ? a.commit == b.commit : a.ref_name == b.ref_name;
}

std::string head_display_text(head_info const& head) {
    static char const branch_prefix[] = "refs/heads/";
    if (head.kind == 1) {
        substring const name(head.ref_name);
        // refs/heads/main gives main; a name outside refs/heads/ is shown whole.
        return name.begins_with(branch_prefix) ? name.substr(std::strlen(branch_prefix)).str() : head.ref_name;
    }
    return zgit::oid_short_hex(head.commit);
}
