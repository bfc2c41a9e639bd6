#pragma once
// The status bar's git button: the branch of the repository that holds the
// active sheet's file, or the commit of a detached head, and the count of
// changed files. It hides outside every repository; a click opens the
// repository in the separate git client.

#include <string>

#include "core/ref_counted.h"
#include "ui/button/button_control.h"
#include "vcs/git_repo_listener.h"

class git_repo;
class git_repo_registry;
class label_control;
class label_with_border_control;
class sheet;

// The branch's short name, or the first 8 hex digits of a detached head's
// commit; empty while the head is unknown.
std::string branch_text(head_info const& head);

class vcs_status_control final : public button_control, public git_repo_listener {
public:
    vcs_status_control();
    ~vcs_status_control() override;

    // Follows the repository of the sheet's file; nothing without a
    // registry, a sheet or a file name.
    void update_repo(git_repo_registry* registry, sheet* s);

    void repo_detached() override;
    void counts_changed(status_counts const& counts) override;
    void head_changed(head_info const& head) override;

    git_repo* repo() const { return repo_.get(); }
    std::string const& branch() const;
    label_with_border_control* changes_label() const { return changes_label_.get(); }

private:
    void follow(SP<git_repo> repo);
    void show_branch(std::string const& text);

    SP<git_repo> repo_;
    SP<label_control> branch_label;
    SP<label_with_border_control> changes_label_;
};
