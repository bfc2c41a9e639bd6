/*
 * A button around a row of icon, branch label and changes label, filled from the repository it
 * listens to. update_repo finds the repository of a sheet's file and shows its present head and
 * counts; after that head_changed and counts_changed keep the labels current, until the repository
 * detaches or another takes its place. The control listens to at most one repository at a time,
 * and follow is the one place that moves the registration.
 */
#include "app/window/status_bar/vcs_status_control.h"

#include "app/window/sheets/sheet.h"
#include "app/window/status_bar/run_application_command.h"
#include "core/json_writer.h"
#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "ui/label/label_with_border_control.h"
#include "ui/layout/linear_container_control.h"
#include "vcs/git_repo.h"
#include "vcs/git_repo_registry.h"
#include "zgit/repository/ref_name.h"

std::string branch_text(head_info const& head) {
    // A head of kind 1 is shown by its ref, so refs/heads/main reads as main. Any other kind is
    // shown by its commit, and a zero commit gives the empty text that hides the button.
    if (head.kind == 1) return zgit::parse_ref_name(substring(head.ref_name)).short_name.str();
    if (head.commit.is_zero()) return {};
    return zgit::oid_short_hex(head.commit);
}

vcs_status_control::vcs_status_control()
    : branch_label(new label_control(substring())),
      changes_label_(new label_with_border_control(substring())) {
    set_theme_class(substring("status_button"));
    SP<linear_container_control> row(new linear_container_control(1));
    row->set_theme_class(substring("vcs_status"));
    SP<themed_control> icon(new themed_control());
    icon->set_theme_class(substring("vcs_branch_icon"));
    changes_label_->set_theme_class(substring("label_control vcs_changes_annotation"));
    changes_label_->set_visible(false);
    row->set_children({icon.get(), branch_label.get(), changes_label_.get()});
    row->set_center_mask(0b111);
    add_child(row.get());
    set_visible(false);
    set_action([this] {
        if (!repo_) return;
        string_buffer command;
        command.append(substring("corvane_merge_open_repo {\"paths\": ["));
        // Written as a JSON string so that quotes or backslashes in the path cannot break the
        // command's arguments.
        write_json_string(substring(repo_->working_dir()), &command);
        command.append(substring("]}"));
        run_application_command(this, substring(command.str()));
    });
}

vcs_status_control::~vcs_status_control() { follow(nullptr); }

std::string const& vcs_status_control::branch() const { return branch_label->text(); }

void vcs_status_control::update_repo(git_repo_registry* registry, sheet* s) {
    if (!registry || !s) return;
    std::string const file = s->file_name();
    if (file.empty()) return;
    SP<git_repo> found = registry->find_repo(branch_path(substring(file)));
    if (found != repo_) follow(std::move(found));
    show_branch(repo_ ? branch_text(repo_->head()) : std::string());
    counts_changed(repo_ ? repo_->counts() : status_counts{});
}

void vcs_status_control::follow(SP<git_repo> repo) {
    // The listener is removed before repo_ lets go, as this may be the last reference to the old
    // repository.
    if (repo_) repo_->remove_listener(this);
    repo_ = std::move(repo);
    if (repo_) repo_->add_listener(this);
}

void vcs_status_control::show_branch(std::string const& text) {
    branch_label->set_text(substring(text));
    set_visible(!text.empty());
}

void vcs_status_control::repo_detached() {
    follow(nullptr);
    show_branch({});
}

void vcs_status_control::counts_changed(status_counts const& counts) {
    std::string const text = counts.changed > 0 ? std::to_string(counts.changed) : std::string();
    changes_label_->set_text(substring(text));
    changes_label_->set_visible(!text.empty());
}

void vcs_status_control::head_changed(head_info const& head) {
    // A head with neither a ref nor a commit is ignored here, so the branch last shown stays
    // instead of the button vanishing.
    if (head.kind != 1 && head.commit.is_zero()) return;
    show_branch(branch_text(head));
}
