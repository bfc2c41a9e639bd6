/*
 * Turns git status bits into side-bar badges. The creators for files and folders look up the
 * repository a path belongs to, read its status there and pass it on to badge_of, which puts the
 * bits into the control's attributes and the words into its tool tip. The text functions depend on
 * their arguments alone. Where there is nothing to report the creators return null, so a row
 * without a badge is the normal case for a caller.
 */
#include "app/side_bar/vcs_status_badge.h"

#include <utility>
#include <vector>

#include "core/path_functions.h"
#include "ui/control/tool_tip.h"
#include "vcs/git_repo_registry.h"
#include "vcs/git_status.h"

vcs_status_badge::vcs_status_badge() { set_theme_class("vcs_status_badge"); }

SP<control> vcs_status_badge::create_tool_tip(tool_tip_request const& request, double, double) {
    return make_tool_tip_control(const_cast<::theme*>(request.tool_tip_theme), tool_tip_text);
}

std::string file_status_text(uint64_t status) {
    // The first three states exclude the rest: an untracked file reads "Untracked" whatever other
    // bits are set.
    if (status & git_status::untracked) return "Untracked";
    if (status & git_status::ignored) return "Ignored";
    if (status & git_status::unmerged) return "Unmerged";
    std::string first = status & git_status::modified ? "Modified" : "";
    // Staged hides added, so modified, staged and added together give "Modified / Staged".
    std::string second = status & git_status::staged ? "Staged" : status & git_status::added ? "Added" : "";
    if (!first.empty() && !second.empty()) return first + " / " + second;
    return first.empty() ? second : first;
}

std::string folder_status_text(uint64_t folder_status, uint64_t submodule_status) {
    // Equality, not a bit test: ignored mixed with other bits goes on below, where the table has
    // no word for it and only the others are named. A purely ignored folder says so even when the
    // submodule has a status.
    if (folder_status == git_status::ignored) return "Ignored";
    std::string text;
    // A submodule status with neither modified nor staged leaves the bare word "Submodule". A
    // folder with modified files in a staged submodule reads "Submodule staged", then "Contains
    // modified files" on a second line.
    if (submodule_status != 0) {
        text = "Submodule";
        if (submodule_status & git_status::modified) {
            text += " modified";
        } else if (submodule_status & git_status::staged) {
            text += " staged";
        }
    }
    if (folder_status == 0) return text;
    if (!text.empty()) text += "\n";
    text += "Contains";
    static constexpr std::pair<uint64_t, char const*> words[] = {
        {git_status::untracked, "untracked"}, {git_status::modified, "modified"}, {git_status::missing, "missing"},
        {git_status::unmerged, "unmerged"},   {git_status::staged, "staged"},     {git_status::added, "added"},
        {git_status::deleted, "deleted"},
    };
    std::vector<char const*> present;
    for (auto const& [bit, word] : words) {
        if (folder_status & bit) present.push_back(word);
    }
    for (size_t i = 0; i < present.size(); ++i) {
        // The last word gets "and", those between a comma: untracked, modified and added become
        // "Contains untracked, modified and added files". The table's order is the order of the
        // words.
        if (i > 0) text += i + 1 == present.size() ? " and" : ",";
        text += " ";
        text += present[i];
    }
    if (!present.empty()) text += " files";
    return text;
}

namespace {

SP<vcs_status_badge> badge_of(uint64_t status, std::string text) {
    SP<vcs_status_badge> badge(new vcs_status_badge);
    // The old status bits are cleared first and the other attributes kept. The mask is not applied
    // to the new status, so a caller must pass nothing but status bits.
    badge->set_attributes((badge->attributes() & ~status_attribute_mask) | status, true);
    badge->set_tool_tip(std::move(text));
    return badge;
}

}  // namespace

SP<vcs_status_badge> create_status_badge(uint64_t status) {
    if (status == 0) return nullptr;
    // For a file that is only missing or deleted the text is empty: the badge still appears, but
    // has_tool_tip then answers null.
    return badge_of(status, file_status_text(status));
}

SP<vcs_status_badge> create_file_status_badge(git_repo_registry* tracker, substring path) {
    if (!tracker) return nullptr;
    // A file is looked up by its folder, a folder below by its own path.
    SP<git_repo> const repo = tracker->find_repo(branch_path(path));
    if (!repo) return nullptr;
    return create_status_badge(repo->file_status(path));
}

SP<vcs_status_badge> create_folder_status_badge(git_repo_registry* tracker, substring path) {
    if (!tracker) return nullptr;
    SP<git_repo> const repo = tracker->find_repo(path);
    if (!repo) return nullptr;
    uint64_t const folder = repo->folder_status(path);
    uint64_t submodule = 0;
    // At a submodule's root the lookup finds the submodule itself, which knows only the files
    // inside. How the submodule stands in its parent is known to the repository around it, found
    // from the folder above.
    if (repo->is_submodule && path == substring(repo->working_dir())) {
        SP<git_repo> const outer = tracker->find_repo(branch_path(path));
        // If the folder above leads to the same repository, there is no outer view to add.
        if (outer && outer != repo) submodule = outer->folder_status(path);
    }
    if (folder == 0 && submodule == 0) return nullptr;
    return badge_of(folder | submodule, folder_status_text(folder, submodule));
}
