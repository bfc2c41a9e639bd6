// The suffixes that tell apart tabs of one group with equal file names.

#include <map>
#include <string_view>

#include "app/window/sheets/sheet_list_group.h"
#include "app/window/sheets/shorten_paths.h"

// While depth_ is above zero the work is only noted in pending_labels_. Otherwise tabs are grouped
// by the part of the path after the last slash, so src/a.cc and test/a.cc share the key a.cc and
// are given suffixes from shorten_paths.
void sheet_list::group::update_label_suffixes() {
    if (depth_ > 0) {
        pending_labels_ = true;
        return;
    }
    std::map<std::string_view, std::vector<size_t>> by_name;
    // Sized up front and not resized, because the map's keys are views into these strings.
    std::vector<std::string> names(tabs_.size());
    for (size_t i = 0; i < tabs_.size(); ++i) {
        names[i] = tabs_[i]->file_name();
        if (names[i].empty()) continue;
        std::string_view const path(names[i]);
        size_t const slash = path.rfind('/');
        by_name[slash == std::string_view::npos ? path : path.substr(slash + 1)].push_back(i);
    }
    std::vector<std::string> suffixes(tabs_.size());
    for (auto const& [name, members] : by_name) {
        if (members.size() < 2) continue;
        std::vector<std::string_view> paths;
        bool all_equal = true;
        for (size_t i : members) {
            paths.push_back(names[i]);
            all_equal = all_equal && names[i] == names[members[0]];
        }
        // Identical paths cannot be told apart by any part of them, so their suffixes stay empty.
        if (all_equal) continue;
        std::vector<std::string> shortened = shorten_paths(paths);
        for (size_t k = 0; k < members.size(); ++k) suffixes[members[k]] = std::move(shortened[k]);
    }
    // A suffix change calls back into the group; walk a copy.
    std::vector<SP<sheet>> const tabs = tabs_;
    for (size_t i = 0; i < tabs.size(); ++i) {
        labelling_ = int64_t(i);
        // Setting an empty suffix also clears one left from an earlier clash. Sheets without a
        // file name keep theirs.
        if (!names[i].empty()) tabs[i]->set_label_suffix(suffixes[i]);
    }
    labelling_ = -1;
}
