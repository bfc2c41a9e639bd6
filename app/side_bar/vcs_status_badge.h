#pragma once
// The git badge at the right of a side-bar row: a themed control whose
// attributes are the entry's status bits, so theme rules pick its image,
// and whose tool tip names the status in words.

#include <cstdint>
#include <string>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "ui/control/themed_control.h"

class git_repo_registry;

class vcs_status_badge final : public themed_control {
public:
    vcs_status_badge();

    void const* has_tool_tip(double, double) override { return tool_tip_text.empty() ? nullptr : &tool_tip_text; }
    SP<control> create_tool_tip(tool_tip_request const& request, double, double) override;

    std::string const& tool_tip() const { return tool_tip_text; }
    void set_tool_tip(std::string text) { tool_tip_text = std::move(text); }

private:
    std::string tool_tip_text;
};

// The status bits the eight git states take among a control's attributes.
inline constexpr uint64_t status_attribute_mask = 0x1fe00000;

// What a file's badge says; empty when only "missing" or "deleted" is set.
std::string file_status_text(uint64_t status);
// What a folder's badge says of the files below it and, for a
// submodule's root, of the submodule in its parent repository.
std::string folder_status_text(uint64_t folder_status, uint64_t submodule_status);

// Null for status 0.
SP<vcs_status_badge> create_status_badge(uint64_t status);
// Null without a tracker, a repository or a status.
SP<vcs_status_badge> create_file_status_badge(git_repo_registry* tracker, substring path);
SP<vcs_status_badge> create_folder_status_badge(git_repo_registry* tracker, substring path);
