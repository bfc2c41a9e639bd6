// The suffixes that tell apart tabs of one group with equal file names.

#include <map>

#include "app/window/sheets/sheet_list_group.h"
#include "app/window/sheets/shorten_paths.h"

void sheet_list::group::update_label_suffixes() {
    if (depth_ > 0) {
        pending_labels_ = true;
        return;
    }
    std::map<std::string, std::vector<size_t>> by_name;
    std::vector<std::string> names(tabs_.size());
    for (size_t i = 0; i < tabs_.size(); ++i) {
        names[i] = tabs_[i]->file_name();
        if (names[i].empty()) continue;
        size_t const slash = names[i].rfind('/');
        by_name[slash == std::string::npos ? names[i] : names[i].substr(slash + 1)].push_back(i);
    }
    std::vector<std::string> suffixes(tabs_.size());
    for (auto const& [name, members] : by_name) {
        if (members.size() < 2) continue;
        std::vector<std::string> paths;
        bool all_equal = true;
        for (size_t i : members) {
            paths.push_back(names[i]);
            all_equal = all_equal && names[i] == names[members[0]];
        }
        if (all_equal) continue;
        std::vector<std::string> const shortened = shorten_paths(paths);
        for (size_t k = 0; k < members.size(); ++k) suffixes[members[k]] = shortened[k];
    }
    // A suffix change calls back into the group; walk a copy.
    std::vector<SP<sheet>> const tabs = tabs_;
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (!names[i].empty()) tabs[i]->set_label_suffix(suffixes[i]);
    }
}
