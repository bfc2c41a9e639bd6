/*
 * Turns a full ref name into its kind and the part to show, without copying: the short name is a
 * view into the argument, so it is valid as long as that text is.
 */
#include "zgit/repository/ref_name.h"

namespace zgit {

ref_name_view parse_ref_name(substring name) {
    ref_name_view const whole{ref_kind::other, name};
    // A bare "refs/" stops here, so the switch below has a byte to read.
    if (!name.begins_with("refs/") || name.length() == 5) return whole;
    substring const rest = name.substr(5);
    auto after = [&](char const* prefix, ref_kind kind) {
        substring const p(prefix);
        return rest.begins_with(p) ? ref_name_view{kind, rest.substr(p.length())} : whole;
    };
    switch (*rest.begin) {
    case 'h': return after("heads/", ref_kind::branch);
    case 'r': return after("remotes/", ref_kind::remote);
    case 't': return after("tags/", ref_kind::tag);
    case 's':
        if (rest == "stash" || rest == "stash/") return {ref_kind::stash, substring(name.end, name.end)};
        return whole;
    case 'n': return after("notes/", ref_kind::note);
    case 'p': return after("prefetch/", ref_kind::prefetch);
    default: return whole;
    }
}

}  // namespace zgit
