#include "zgit/files/real_path.h"

#include "core/path_functions.h"

namespace zgit {

namespace {
constexpr int most_links = 40;
}

std::string real_path(file_system* fs, substring absolute_path) {
    std::string pending = make_full_path("/", absolute_path);  // still to resolve
    std::string done;                                          // resolved, no trailing "/"
    int links = 0;
    size_t at = 0;
    while (at < pending.size()) {
        while (at < pending.size() && pending[at] == '/') ++at;
        size_t const next = std::min(pending.find('/', at), pending.size());
        if (next == at) break;
        std::string const component = pending.substr(at, next - at);
        at = next;
        if (component == ".") continue;
        if (component == "..") {
            done.resize(done.empty() ? 0 : done.rfind('/'));
            continue;
        }
        std::string const candidate = done + "/" + component;
        file_stat st;
        if (!fs->lstat(candidate.c_str(), &st) || !(st.kind & kind_symlink)) {
            done = candidate;
            continue;
        }
        if (++links > most_links) return {};
        auto target = fs->read_file(candidate, false, size_limit::no_limit);
        if (!target.ok()) return {};
        std::string const text(target.value()->data(), target.value()->size());
        // Start again over the link's target and the rest; the part already
        // resolved has no links, so going over it again is cheap.
        pending = (text.starts_with("/") ? text : done + "/" + text) + pending.substr(at);
        done.clear();
        at = 0;
    }
    return done.empty() ? "/" : done;
}

}  // namespace zgit
