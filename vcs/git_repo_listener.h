#pragma once
// What a tracked repository tells the status bar, the text sheets and their
// proxies. Every call comes on the main thread; a listener may remove itself
// while it is told.

#include "vcs/git_status.h"

class git_repo_listener {
public:
    virtual ~git_repo_listener() = default;
    virtual void repo_detached() {}
    virtual void status_updated() {}
    virtual void counts_changed(status_counts const&) {}
    virtual void head_changed(head_info const&) {}
    virtual void head_commit_changed(zgit::oid const&) {}
    virtual void index_changed() {}
};
